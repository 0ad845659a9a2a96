// A program that is left while its cue player may be stuck, or played while its sound server
// comes and goes: it asks for one cue of the program folder given as its argument, then for each
// line of its standard input that names a cue it asks for that cue and, once the player has dealt
// with it, prints "open" or "closed" for its output. An empty line or the end of the input
// destroys the player (printing how long that took), and the program ends as the game does, by
// returning from main.

#include "SdlCuePlayer.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    auto player = std::make_unique<virel::SdlCuePlayer>(QString::fromLocal8Bit(argv[1]));
    player->PlayCue(QStringLiteral("A1.wav"));
    for (std::string line; std::getline(std::cin, line) && !line.empty();) {
        player->PlayCue(QString::fromStdString(line));
        while (!player->outputState().settled)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::printf("%s\n", player->outputState().open ? "open" : "closed");
        std::fflush(stdout);
    }
    const auto start = std::chrono::steady_clock::now();
    player.reset();
    std::printf("%.1f\n", std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    return 0;
}

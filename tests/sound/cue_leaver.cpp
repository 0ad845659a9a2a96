// A program that is left while its cue player may be stuck, or played while its sound server
// comes and goes: it asks for one cue of the program folder given as its argument, then for the
// cue that each line of its standard input names. An empty line or the end of the input destroys
// the player (printing how long that took), and the program ends as the game does, by returning
// from main.

#include "SdlCuePlayer.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    auto player = std::make_unique<virel::SdlCuePlayer>(QString::fromLocal8Bit(argv[1]));
    player->PlayCue(QStringLiteral("A1.wav"));
    for (std::string line; std::getline(std::cin, line) && !line.empty();)
        player->PlayCue(QString::fromStdString(line));
    const auto start = std::chrono::steady_clock::now();
    player.reset();
    std::printf("%.1f\n", std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    return 0;
}

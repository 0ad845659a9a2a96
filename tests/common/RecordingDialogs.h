#pragma once

#include "GameDialogs.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <vector>

namespace virel::test {

// Records every box and window the program would open, and returns at once; `whileOpen` lets a
// test act while one of them is "open".
class RecordingDialogs final : public GameDialogs {
public:
    struct Box {
        QString prompt;
        int flags;
        QString title;
    };

    std::vector<Box> boxes;
    QStringList shown; // in order: "title|text|flags", "PUNTAJE|score", "MEJORES", "frmAbout"
    std::function<void()> whileOpen;

    void MsgBox(const QString& prompt, int flags, const QString& title) override
    {
        boxes.push_back({prompt, flags, title});
        opened(QStringLiteral("%1|%2|%3").arg(title, prompt).arg(flags));
    }
    void ShowNameEntry(Integer score) override { opened(QStringLiteral("PUNTAJE|%1").arg(score)); }
    void ShowBestPlayers() override { opened(QStringLiteral("MEJORES")); }
    void ShowAbout() override { opened(QStringLiteral("frmAbout")); }

    QStringList titles() const
    {
        QStringList result;
        for (const Box& box : boxes)
            result << box.title;
        return result;
    }
    bool saw(const QString& prompt) const
    {
        return std::any_of(boxes.begin(), boxes.end(), [&](const Box& box) { return box.prompt == prompt; });
    }

private:
    void opened(const QString& what)
    {
        shown << what;
        if (whileOpen)
            whileOpen();
    }
};

} // namespace virel::test

#pragma once

#include "CuePlayer.h"
#include "GameDialogs.h"
#include "PlayerRecord.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <vector>

namespace virel::test {

// Writes every box and window the program would open into the record, and returns at once;
// `whileOpen` lets a test act while one of them is "open": a modal window then
// stands for it over the others, as the real one would.
class RecordingDialogs final : public GameDialogs {
public:
    using Box = PlayerRecord::Box;

    // On a record of its own, or on one it shares with the other doubles of the test.
    RecordingDialogs() : record_(own_) {}
    explicit RecordingDialogs(PlayerRecord& record) : record_(record) {}

    std::function<void()> whileOpen;

    void MsgBox(const QString& prompt, int flags, const QString& title) override
    {
        record_.box(prompt, flags, title);
        opened();
    }
    void ShowNameEntry(Integer score) override { window(QStringLiteral("PUNTAJE|%1").arg(score)); }
    void ShowBestPlayers() override { window(QStringLiteral("MEJORES")); }
    void ShowAbout() override { window(QStringLiteral("frmAbout")); }

    const std::vector<Box>& boxes() const { return record_.boxes(); }
    // In order: "title|text|flags", "PUNTAJE|score", "MEJORES", "frmAbout".
    QStringList shown() const { return record_.shown(); }
    QStringList titles() const
    {
        QStringList result;
        for (const Box& box : boxes())
            result << box.title;
        return result;
    }
    bool saw(const QString& prompt) const
    {
        return std::any_of(boxes().begin(), boxes().end(), [&](const Box& box) { return box.prompt == prompt; });
    }
    void clear() { record_.clear(); }

private:
    void window(const QString& what)
    {
        record_.window(what);
        opened();
    }
    void opened()
    {
        if (!whileOpen)
            return;
        QWidget standIn(nullptr, Qt::Dialog);
        standIn.setWindowModality(Qt::ApplicationModal);
        standIn.show();
        whileOpen();
    }

    PlayerRecord own_;
    PlayerRecord& record_;
};

// Writes every cue into the record, the sound output as the player would hear it.
class RecordingCues final : public CuePlayer {
public:
    explicit RecordingCues(PlayerRecord& record) : record_(record) {}
    void PlayCue(const QString& name) override { record_.cue(name); }
    QStringList played() const { return record_.heard(); }

private:
    PlayerRecord& record_;
};

} // namespace virel::test

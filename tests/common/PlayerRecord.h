#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace virel::test {

// What the player saw and heard, in the order it happened, written by every double: boxes
// ("title|text|flags"), windows the game opened ("PUNTAJE|31", "MEJORES", "frmAbout"), real
// windows coming and going ("opened BUEN PUNTAJE", "closed BUEN PUNTAJE") and cues
// ("cue APLAUSO.wav").
class PlayerRecord {
public:
    struct Box {
        QString prompt;
        int flags;
        QString title;
    };

    void box(const QString& prompt, int flags, const QString& title)
    {
        boxes_.push_back({prompt, flags, title});
        add(Kind::Shown, QStringLiteral("%1|%2|%3").arg(title, prompt).arg(flags));
    }
    void window(const QString& what) { add(Kind::Shown, what); }
    void opened(const QString& title) { add(Kind::Shown, QStringLiteral("opened ") + title); }
    void closed(const QString& title) { add(Kind::Shown, QStringLiteral("closed ") + title); }
    void cue(const QString& name) { add(Kind::Heard, QStringLiteral("cue ") + name); }

    // Everything, in order.
    const QStringList& all() const { return lines_; }
    // Boxes and windows only, in order.
    QStringList shown() const { return only(Kind::Shown); }
    // The cue files only, in order.
    QStringList heard() const
    {
        QStringList names = only(Kind::Heard);
        for (QString& name : names)
            name.remove(0, 4);
        return names;
    }
    const std::vector<Box>& boxes() const { return boxes_; }
    void clear()
    {
        lines_.clear();
        kinds_.clear();
        boxes_.clear();
    }

private:
    enum class Kind { Shown, Heard };
    void add(Kind kind, const QString& line)
    {
        lines_ << line;
        kinds_.push_back(kind);
    }
    QStringList only(Kind kind) const
    {
        QStringList result;
        for (qsizetype i = 0; i < lines_.size(); ++i) {
            if (kinds_[static_cast<std::size_t>(i)] == kind)
                result << lines_[i];
        }
        return result;
    }

    QStringList lines_;
    std::vector<Kind> kinds_;
    std::vector<Box> boxes_;
};

} // namespace virel::test

#pragma once

#include <QString>
#include <QStringList>

namespace virel {

// Why the installed game does not use the player's folder. The game plays on; the score windows
// say which folder, why, and what the player should check.
struct FolderProblem {
    enum class Kind {
        NoHome,         // there is no home folder to keep it in
        CannotMake,     // it could not be made
        CannotLook,     // it cannot be looked into
        WrongType,      // something else than a folder (or than a plain file) stands there
        Link,           // a symbolic link stands there
        ForeignOwner,   // another user owns it
        OthersMayWrite, // its group or other users may write in it
    };
    Kind kind;
    QString folder;     // the player's folder; empty for NoHome
    QString file;       // the file in it that is at fault, when not the folder itself
    int systemError = 0; // the system's error number, when the system gave one
};

// The message's lines after its opening: what could not be done with which folder, the reason,
// and what to check. Upper-case Spanish, but for the folder and file names.
QStringList FolderProblemLines(const FolderProblem& problem);

// The system's reason for an error number, as the player reads it.
QString SystemReason(int systemError);

} // namespace virel

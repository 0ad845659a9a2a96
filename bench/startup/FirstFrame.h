#pragma once

// Reports the first frame of the first window and ends the process: prints "frame <peak KiB>"
// as soon as the first paint has been handed to the window system.
#include "../common/ProcStats.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

class FirstFrame final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!seen_ && event->type() == QEvent::Paint && qobject_cast<QWidget*>(watched)) {
            seen_ = true;
            QTimer::singleShot(0, [] {
                std::printf("frame %ld\n", bench::PeakKiB(getpid()));
                std::fflush(stdout);
                _exit(0);
            });
        }
        return false;
    }

private:
    bool seen_ = false;
};

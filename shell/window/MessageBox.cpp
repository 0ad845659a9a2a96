/*
 * Shows a prompt in a blocking Qt message box with a single OK button. The prompt is used twice:
 * with its line breaks normalised for the screen, and flattened from that same result into one
 * line for screen readers.
 */
#include "MessageBox.h"

#include "DesignPalette.h"
#include "WindowPlace.h"

#include <QLabel>
#include <QMessageBox>
#include <QStringList>

namespace virel {

QString BoxText(const QString& prompt)
{
    QString text = prompt;
    // CR LF must go first: replacing single CRs before it would turn one CR LF into two line
    // breaks and show a blank line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString SpokenBoxText(const QString& prompt)
{
    QStringList lines;
    for (const QString& line : BoxText(prompt).split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    }
    return lines.join(QLatin1Char(' '));
}

void ShowMessageBox(const QString& prompt, int flags, const QString& title, QWidget* parent)
{
    QMessageBox box(parent);
    box.setPalette(DesignPalette());
    box.setWindowTitle(title);
    box.setText(BoxText(prompt));
    box.setTextFormat(Qt::PlainText);
    // Read out in one go: a screen reader leaves out a text whose lines it has to pass on broken.
    if (auto* text = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        text->setAccessibleName(SpokenBoxText(prompt));
    // The icon is one value within bits 4 to 6, so it is compared whole after masking; any other
    // value gives no icon.
    switch (flags & 0x70) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    KeepCentred(box);
    if (flags & vbSystemModal)
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Runs a nested event loop, so timers and repaints can still be handled before this returns.
    box.exec();
}

} // namespace virel

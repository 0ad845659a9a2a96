/*
 * Describes the main window's custom widgets to assistive technology through Qt's accessibility
 * interfaces. A factory installed once per run picks the interface by class name: pads get a press
 * action, the score box a read-only value, and the sky a filtered child list. The score and the
 * child list are read from the widgets on each call, not stored, so they follow the window.
 */
#include "Accessibility.h"

#include "PadLabel.h"
#include "ScoreBox.h"
#include "Sky.h"

#include <QAccessibleWidget>

#include <limits>

namespace virel {

namespace {

class PadAccessible final : public QAccessibleWidget {
public:
    explicit PadAccessible(PadLabel* pad) : QAccessibleWidget(pad, QAccessible::Button) {}

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override
    {
        if (action == pressAction())
            static_cast<PadLabel*>(widget())->click();
    }
};

class ScoreBoxAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ScoreBoxAccessible(ScoreBox* box) : QAccessibleWidget(box, QAccessible::StaticText) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast picks the value base before the pointer becomes void*; with two bases, a plain
        // this could point at the wrong one.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text type) const override
    {
        return type == QAccessible::Value ? box().text() : QAccessibleWidget::text(type);
    }
    QStringList actionNames() const override { return {}; } // the player cannot change it

    QVariant currentValue() const override { return box().value(); }
    void setCurrentValue(const QVariant&) override {} // shown, never set
    // 32767, the limit at which PadPress stops counting.
    QVariant maximumValue() const override { return std::numeric_limits<short>::max(); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    const ScoreBox& box() const { return *static_cast<const ScoreBox*>(object()); }
};

// The sky's children less the texts printed on it.
class SkyAccessible final : public QAccessibleWidget {
public:
    explicit SkyAccessible(Sky* sky) : QAccessibleWidget(sky) {}

    int childCount() const override { return static_cast<int>(controls().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> list = controls();
        return index >= 0 && index < list.size() ? QAccessible::queryAccessibleInterface(list.at(index)) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child ? static_cast<int>(controls().indexOf(child->object())) : -1;
    }

private:
    // childCount, child and indexOfChild all go through this list, so their indexes agree as long
    // as the sky's children do not change.
    QList<QWidget*> controls() const
    {
        const auto& sky = *static_cast<const Sky*>(object());
        QList<QWidget*> list;
        for (QObject* child : sky.children()) {
            auto* control = qobject_cast<QWidget*>(child);
            // Children that are not widgets fail the cast and give null; windows parented to the
            // sky are not controls inside it.
            if (control && !control->isWindow() && !sky.isPrintedText(control))
                list << control;
        }
        return list;
    }
};

QAccessibleInterface* MainWindowControls(const QString& key, QObject* object)
{
    if (key == QLatin1String("virel::PadLabel"))
        return new PadAccessible(static_cast<PadLabel*>(object));
    if (key == QLatin1String("virel::ScoreBox"))
        return new ScoreBoxAccessible(static_cast<ScoreBox*>(object));
    if (key == QLatin1String("virel::Sky"))
        return new SkyAccessible(static_cast<Sky*>(object));
    // Null tells Qt that this factory has nothing for the class, so it can go on to other
    // factories or a base class.
    return nullptr;
}

} // namespace

// The static's initializer runs on the first call only, so repeated calls add no second factory.
void InstallMainWindowAccessibility()
{
    // Qt keeps the factory for the rest of the run: one is enough for every window.
    static const bool installed = [] {
        QAccessible::installFactory(&MainWindowControls);
        return true;
    }();
    (void)installed;
}

} // namespace virel

/*
 * Settles what a screen reader is told about some of the program's widgets. Once installed,
 * accessibleFactory is asked by Qt for an interface by class name and answers with one of the
 * wrappers here, or with null to leave the object to Qt. A menu item is wrapped only when
 * setAccessibleMenuItemText has stored its texts on the action beforehand. announce works apart
 * from the wrappers: it lends a message to a widget as its accessible description and puts the old
 * description back later.
 */
#include "ui/common/accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVariant>
#include <QWidget>

namespace pokori {

namespace {

// Dynamic properties on a QAction, written by setAccessibleMenuItemText. The presence of the first
// one is what makes accessibleFactory wrap the action.
const char MenuItemNameProperty[] = "pokoriAccessibleName";
const char MenuItemDescriptionProperty[] = "pokoriAccessibleDescription";

// A caption as it is read: without the access-key marks ("収入(&I)" reads
// 収入; the key itself is told as the accelerator).
QString spokenCaption(const QString &caption)
{
    // Takes out a whole bracketed key such as "(&S)", which would otherwise be read as a stray
    // letter. "(&&)" does not match, as it stands for a literal "&".
    static const QRegularExpression keyInParentheses(QStringLiteral("\\(&[^&]\\)"));
    QString text = caption;
    text.remove(keyInParentheses);
    QString spoken;
    // What is left holds marks inside words: "&File && Edit" becomes "File & Edit". A doubled mark
    // gives one "&", a single one is dropped and its letter kept, and one at the very end
    // vanishes.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&'))
                spoken += QLatin1Char('&');
            // Steps onto the character after the mark. The test below keeps the second half of
            // "&&" from being added twice.
            ++i;
            if (i < text.size() && text.at(i) != QLatin1Char('&'))
                spoken += text.at(i);
            continue;
        }
        spoken += text.at(i);
    }
    return spoken.trimmed();
}

QString accessKeyOf(const QString &caption)
{
    // 収入(&I) gives the sequence for Alt+I, spelled as the platform does; a caption without a key
    // gives an empty string.
    const QKeySequence key = QKeySequence::mnemonic(caption);
    return key.isEmpty() ? QString() : key.toString(QKeySequence::NativeText);
}

// An option button: one of several, so a radio button, checked or not.
class ExclusiveOptionButton : public QAccessibleWidget {
public:
    explicit ExclusiveOptionButton(QRadioButton *button)
        : QAccessibleWidget(button, QAccessible::RadioButton)
    {
    }

    QRadioButton *button() const { return static_cast<QRadioButton *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            // A name set on the widget goes before the caption, which is used only when there is
            // none.
            return widget()->accessibleName().isEmpty() ? spokenCaption(button()->text())
                                                        : widget()->accessibleName();
        case QAccessible::Accelerator:
            return accessKeyOf(button()->text());
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // The base class reports only what holds for widgets in general, so the check mark has to
        // be added here.
        s.checkable = true;
        s.checked = button()->isChecked();
        return s;
    }

    // Both names are offered so that a reader can use either; doAction treats them alike.
    QStringList actionNames() const override { return {pressAction(), toggleAction()}; }

    void doAction(const QString &actionName) override
    {
        if (!widget()->isEnabled())
            return;
        // Choosing an option is a click, as with the mouse; the group clears the other.
        if (actionName == pressAction() || actionName == toggleAction())
            button()->click();
    }

    QStringList keyBindingsForAction(const QString &actionName) const override
    {
        // The access key is told for the press action only; for toggle the list is empty.
        if (actionName == pressAction() && !accessKeyOf(button()->text()).isEmpty())
            return {accessKeyOf(button()->text())};
        return {};
    }
};

// A drop-down list read with its name and its value (「文字コード UTF-8」).
// Qt's own reading on Linux names it by the value alone and leaves the name
// to a label, so a reader heard the label and no value.
class NamedComboBox : public QAccessibleWidget {
public:
    explicit NamedComboBox(QComboBox *box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QComboBox *box() const { return static_cast<QComboBox *>(widget()); }

    QString value() const
    {
        return box()->isEditable() && box()->lineEdit() ? box()->lineEdit()->text()
                                                        : box()->currentText();
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name: {
            const QString name = widget()->accessibleName();
            // Name and value are joined by a blank only when both exist, so neither case leaves a
            // stray blank to be read.
            if (name.isEmpty())
                return value();
            return value().isEmpty() ? name : name + QLatin1Char(' ') + value();
        }
        case QAccessible::Value:
            return value();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    // The list that drops down, to move through its items.
    int childCount() const override { return box()->view() ? 1 : 0; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 && box()->view() ? QAccessible::queryAccessibleInterface(box()->view())
                                           : nullptr;
    }
    // Has to agree with child(): the view is at 0 and anything else is -1, or a reader moving
    // through the tree loses its place.
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && box()->view() && child->object() == box()->view() ? 0 : -1;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = box()->view() && box()->view()->isVisible();
        // Kept the exact opposite of expanded, so that a reader never gets both or neither.
        s.collapsed = !s.expanded;
        s.editable = box()->isEditable();
        return s;
    }

    // Either action drops the list down; choosing an item is left to the list itself.
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString &actionName) override
    {
        if (actionName == showMenuAction() || actionName == pressAction())
            box()->showPopup();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
};

// Tells a reader that a drop-down's value, and so its name, has changed.
void announceComboBoxChanges(QComboBox *box)
{
    // Qt may ask for an interface for the same box again. The mark on the box keeps a second
    // connection from announcing each change twice.
    static const char Connected[] = "pokoriAnnouncesValue";
    if (box->property(Connected).toBool())
        return;
    box->setProperty(Connected, true);
    // Both events are sent because NamedComboBox puts the value into the name, so one change
    // alters the two. With box as the context, the connection ends with it.
    QObject::connect(box, &QComboBox::currentTextChanged, box, [box] {
        QAccessibleEvent name(box, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&name);
        QAccessibleValueChangeEvent value(box, box->currentText());
        QAccessible::updateAccessibility(&value);
    });
}

// A menu item with a name and description of its own; otherwise as Qt's own.
class DescribedMenuItem : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit DescribedMenuItem(QAction *action) : m_action(action) {}

    // Becomes false when the action is deleted or is not the child of a menu; parent, window and
    // rect then answer with nothing.
    bool isValid() const override { return m_action && menu(); }
    QObject *object() const override { return m_action; }
    QWindow *window() const override
    {
        QAccessibleInterface *owner = parent();
        return owner ? owner->window() : nullptr;
    }
    QAccessibleInterface *parent() const override
    {
        return menu() ? QAccessible::queryAccessibleInterface(menu()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return m_action->property(MenuItemNameProperty).toString();
        case QAccessible::Description:
            return m_action->property(MenuItemDescriptionProperty).toString();
        case QAccessible::Accelerator:
            return accessKeyOf(m_action->text());
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        QMenu *owner = menu();
        if (!owner)
            return {};
        // actionGeometry is in the menu's own coordinates, while a reader expects the screen's, so
        // the menu's corner is added.
        return owner->actionGeometry(m_action).translated(owner->mapToGlobal(QPoint(0, 0)));
    }
    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    QAccessible::State state() const override
    {
        // No widget base class fills this in, so it starts empty. An item of a closed menu is
        // invisible even if the action is not hidden, and the menu's active item counts as the
        // focused one.
        QAccessible::State s;
        QMenu *owner = menu();
        if (!owner || !owner->isVisible() || !m_action->isVisible())
            s.invisible = true;
        if (owner && owner->activeAction() == m_action)
            s.focused = true;
        s.focusable = true;
        if (!m_action->isEnabled())
            s.disabled = true;
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Qt finds the actions through this call. The cast must come first, because the class has
        // two bases and a void pointer no longer knows which of them it points to.
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction() && m_action->isEnabled())
            m_action->trigger();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // The menu is the action's QObject parent, not just a menu it was added to; an action owned by
    // a window has none here.
    QMenu *menu() const { return m_action ? qobject_cast<QMenu *>(m_action->parent()) : nullptr; }

    // Goes null by itself when the action is deleted, which a reader still holding this interface
    // may outlast.
    QPointer<QAction> m_action;
};

// Qt tries the object's own class name first and then its base classes, so subclasses arrive here
// as well. It takes over the interface returned; null makes it go on looking.
QAccessibleInterface *accessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("QWidget")) {
        // A window of its own (the help viewer, the about box, the monthly
        // totals) is a window to the reader, not an unnamed pane.
        auto *widget = qobject_cast<QWidget *>(object);
        if (widget && widget->isWindow())
            return new QAccessibleWidget(widget, QAccessible::Window);
        return nullptr;
    }
    if (className == QLatin1String("QRadioButton")) {
        // Also one that is not auto-exclusive: Qt reads that as a check box,
        // though it looks and acts as one option of its group.
        if (auto *button = qobject_cast<QRadioButton *>(object))
            return new ExclusiveOptionButton(button);
        return nullptr;
    }
    if (className == QLatin1String("QComboBox")) {
        if (auto *box = qobject_cast<QComboBox *>(object)) {
            announceComboBoxChanges(box);
            return new NamedComboBox(box);
        }
        return nullptr;
    }
    if (className == QLatin1String("QAction")) {
        auto *action = qobject_cast<QAction *>(object);
        // Both are needed: without the property there is no name to tell, and without a menu as
        // parent the item would not be valid.
        if (action && action->property(MenuItemNameProperty).isValid() &&
            qobject_cast<QMenu *>(action->parent()))
            return new DescribedMenuItem(action);
    }
    return nullptr;
}

} // namespace

void announce(QWidget *window, const QString &text)
{
    // The message goes to the control with the focus if that is in the same window; otherwise the
    // widget passed in carries it.
    QWidget *speaker = QApplication::focusWidget();
    if (!speaker || speaker->window() != window->window())
        speaker = window;
    // The control's own description comes back when the focus leaves it.
    static const char OwnDescription[] = "pokoriOwnDescription";
    // A valid property means an earlier message is still in place. Saving again would store that
    // message as the control's own description and lose the real one.
    if (!speaker->property(OwnDescription).isValid()) {
        speaker->setProperty(OwnDescription, speaker->accessibleDescription());
        QPointer<QWidget> watched = speaker;
        // Serves as the connection's context: deleting it disconnects the handler, and as a child
        // of the speaker it does not outlive it.
        auto *restore = new QObject(speaker);
        QObject::connect(qApp, &QApplication::focusChanged, restore,
                         [watched, restore](QWidget *old, QWidget *) {
                             // focusChanged reports moves in the whole application; only the focus
                             // leaving this control counts.
                             if (!watched || old != watched)
                                 return;
                             const QString own = watched->property(OwnDescription).toString();
                             // An invalid value removes the property, so the next message saves
                             // the description afresh. It has to be read before this.
                             watched->setProperty(OwnDescription, QVariant());
                             watched->setAccessibleDescription(own);
                             // Deleted later, not at once, since its own handler is still running.
                             restore->deleteLater();
                         });
    }
    const auto describe = [speaker](const QString &description) {
        speaker->setAccessibleDescription(description);
        QAccessibleEvent described(speaker, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&described);
    };
    // The same news again is news again: a change, which a reader speaks.
    if (speaker->accessibleDescription() == text)
        describe(QString());
    describe(text);
}

// May be called repeatedly: Qt keeps a given factory only once.
void installAccessibility() { QAccessible::installFactory(accessibleFactory); }

void setAccessibleMenuItemText(QAction *action, const QString &name, const QString &description)
{
    // Installed here as well, so the properties take effect whether or not the caller did it
    // before. An empty name still counts as set, and the item would then be read without one.
    installAccessibility();
    action->setProperty(MenuItemNameProperty, name);
    action->setProperty(MenuItemDescriptionProperty, description);
}

} // namespace pokori

#include "ui/common/file_dialog.h"

#include "commands/messages.h"
#include "ui/common/file_dialog_setup.h"
#include "ui/common/message_box.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QTreeView>

#include <deque>
#include <functional>
#include <utility>

namespace pokori {

namespace {

struct QueuedAnswer {
    enum Kind { Choose, AcceptOffered, Cancel } kind = Cancel;
    QString path;
    QString nameFilter;
    std::optional<bool> option;
};

std::deque<QueuedAnswer> &queuedAnswers()
{
    static std::deque<QueuedAnswer> answers;
    return answers;
}

QList<FileDialogSeam::Shown> &recordedDialogs()
{
    static QList<FileDialogSeam::Shown> dialogs;
    return dialogs;
}

// Whether the seam answers as the desktop's own chooser would.
bool &seamIsDesktopChooser()
{
    static bool desktop = false;
    return desktop;
}

// Set by the end-to-end tests, which type into Qt's own dialog: it is used
// even where the desktop offers its own chooser.
const char *const QtDialogVariable = "POKORI_QT_FILE_DIALOG";

// One showing of a dialog: what was chosen, and whether the request's
// refusal was already asked before the dialog closed (Qt's own dialog asks
// it while it stays open; the desktop's chooser cannot).
struct Chosen {
    std::optional<FileDialogAnswer> answer;
    bool refusalAsked = false;
};

// What the dialog would show, with the start prepareFileDialog gives it.
FileDialogSeam::Shown lookOf(const FileDialogRequest &request)
{
    FileDialogSeam::Shown shown;
    shown.title = request.title;
    shown.objectName = request.objectName;
    if (!request.startFile.isEmpty()) {
        const QFileInfo file(request.startFile);
        shown.file = file.absoluteFilePath();
        shown.folder = file.absolutePath();
    } else if (!request.startFolder.isEmpty() && QFileInfo(request.startFolder).isDir()) {
        shown.folder = QFileInfo(request.startFolder).absoluteFilePath();
    } else {
        shown.folder = QDir(QDir::homePath()).absolutePath();
    }
    shown.nameFilters = request.nameFilters;
    shown.selectedNameFilter = request.selectedNameFilter.isEmpty() ? request.nameFilters.value(0)
                                                                    : request.selectedNameFilter;
    shown.acceptMode = request.acceptMode;
    shown.fileMode = request.fileMode;
    shown.confirmsOverwrite = request.confirmOverwrite;
    shown.defaultSuffix = request.defaultSuffix;
    shown.optionText = request.optionText;
    shown.optionChecked = request.optionChecked;
    return shown;
}

// The answer as Qt's dialog would give it for that name.
std::optional<FileDialogAnswer> answerFromQueue(const FileDialogRequest &request)
{
    const QueuedAnswer queued = queuedAnswers().front();
    queuedAnswers().pop_front();
    const FileDialogSeam::Shown shown = lookOf(request);
    recordedDialogs().append(shown);
    if (queued.kind == QueuedAnswer::Cancel)
        return std::nullopt;
    QString path = queued.kind == QueuedAnswer::AcceptOffered ? shown.file : queued.path;
    if (path.isEmpty())
        return std::nullopt;
    path = QDir(shown.folder).absoluteFilePath(path);
    const QFileInfo info(path);
    if (!request.defaultSuffix.isEmpty() && !info.isDir() && !info.fileName().contains(u'.'))
        path += u'.' + request.defaultSuffix;
    if (request.refusal && !seamIsDesktopChooser()) {
        if (const QString refused = request.refusal(QDir::cleanPath(path)); !refused.isEmpty()) {
            showMessageBox(nullptr, refused, msg::ErrorTitle, MessageIcon::Warning);
            recordedDialogs().removeLast(); // the same dialog, still open
            if (queuedAnswers().empty())
                return std::nullopt;
            return answerFromQueue(request);
        }
    }
    return FileDialogAnswer{
        QDir::cleanPath(path),
        queued.nameFilter.isEmpty() ? shown.selectedNameFilter : queued.nameFilter,
        !request.optionText.isEmpty() && queued.option.value_or(request.optionChecked)};
}

// Qt's dialog with the request's check before it closes.
class CheckedFileDialog : public QFileDialog {
public:
    CheckedFileDialog(QWidget *parent, std::function<QString(const QString &)> refusal)
        : QFileDialog(parent), m_refusal(std::move(refusal))
    {
    }

    // Qt's own dialog, not the desktop's chooser that Qt shows in its place
    // (it builds no widgets of its own then).
    bool isQtsOwn() const { return findChild<QTreeView *>(QStringLiteral("treeView")) != nullptr; }

    void accept() override
    {
        // The desktop's chooser has closed already: the choice is checked
        // after it, and the chooser opened again for another.
        if (m_refusal && isQtsOwn()) {
            for (const QString &path : selectedFiles()) {
                if (const QString refused = m_refusal(path); !refused.isEmpty()) {
                    showMessageBox(this, refused, msg::ErrorTitle, MessageIcon::Warning);
                    return;
                }
            }
        }
        QFileDialog::accept();
    }

private:
    std::function<QString(const QString &)> m_refusal;
};

} // namespace

void setUpFileDialog(QFileDialog &dialog, const FileDialogRequest &request)
{
    if (!request.title.isEmpty())
        dialog.setWindowTitle(request.title);
    if (!request.objectName.isEmpty())
        dialog.setObjectName(request.objectName);
    // The desktop's own chooser, with its places and recent files, where it
    // offers one (an XDG portal, GTK's or KDE's platform theme); Qt's own
    // where it does not, and where asked for.
    // A check box of the program's own has a place only in Qt's dialog.
    if (qEnvironmentVariableIsSet(QtDialogVariable) || !request.optionText.isEmpty())
        dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(request.acceptMode);
    dialog.setFileMode(request.fileMode);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    if (request.nameFilters.size() == 1)
        dialog.setNameFilter(request.nameFilters.constFirst());
    else if (!request.nameFilters.isEmpty())
        dialog.setNameFilters(request.nameFilters);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.selectedNameFilter.isEmpty())
        dialog.selectNameFilter(request.selectedNameFilter);
    prepareFileDialog(dialog, request.startFile, request.startFolder);
}

QCheckBox *addFileDialogOption(QFileDialog &dialog, const FileDialogRequest &request)
{
    // Qt's own dialog lays itself out in a grid: the check box goes under it.
    auto *grid = qobject_cast<QGridLayout *>(dialog.layout());
    if (!grid || request.optionText.isEmpty())
        return nullptr;
    auto *option = new QCheckBox(request.optionText, &dialog);
    option->setObjectName(request.optionObjectName);
    option->setChecked(request.optionChecked);
    grid->addWidget(option, grid->rowCount(), 0, 1, grid->columnCount());
    return option;
}

namespace {

// Shows dialogs for `request` until the choice is one its refusal lets
// through: a refusal asked after a dialog closed is shown then, and the
// dialog opened again on the refused name, as for another choice.
std::optional<FileDialogAnswer>
chooseUntilAccepted(QWidget *parent, const FileDialogRequest &request,
                    const std::function<Chosen(const FileDialogRequest &)> &showOnce)
{
    FileDialogRequest next = request;
    for (;;) {
        const Chosen chosen = showOnce(next);
        if (!chosen.answer || chosen.refusalAsked || !request.refusal)
            return chosen.answer;
        const QString refused = request.refusal(chosen.answer->path);
        if (refused.isEmpty())
            return chosen.answer;
        showMessageBox(parent, refused, msg::ErrorTitle, MessageIcon::Warning);
        next.startFile = chosen.answer->path;
        next.selectedNameFilter = chosen.answer->nameFilter;
    }
}

} // namespace

std::optional<FileDialogAnswer> runFileDialog(QWidget *parent, const FileDialogRequest &request)
{
    if (!queuedAnswers().empty()) {
        return chooseUntilAccepted(parent, request, [](const FileDialogRequest &shown) {
            if (queuedAnswers().empty())
                return Chosen{}; // nobody left to choose: as a cancel
            return Chosen{answerFromQueue(shown), !seamIsDesktopChooser()};
        });
    }
    // A window test that gets here would wait on a dialog nobody answers, and
    // Qt's dialog lists its folder behind the test's back: stop it loudly.
    if (qEnvironmentVariableIsSet("POKORI_WINDOW_TEST"))
        qFatal("A window test opened Qt's own file dialog \"%s\": queue its answer with "
               "FileDialogSeam first.",
               qUtf8Printable(request.title.isEmpty() ? request.objectName : request.title));
    return chooseUntilAccepted(parent, request, [parent](const FileDialogRequest &shown) {
        CheckedFileDialog dialog(parent, shown.refusal);
        setUpFileDialog(dialog, shown);
        const QCheckBox *option = addFileDialogOption(dialog, shown);
        Chosen chosen;
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen.answer =
                FileDialogAnswer{QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath(),
                                 dialog.selectedNameFilter(), option && option->isChecked()};
        chosen.refusalAsked = dialog.isQtsOwn();
        return chosen;
    });
}

void FileDialogSeam::setNextAnswer(const QString &path, const QString &nameFilter,
                                   std::optional<bool> option)
{
    queuedAnswers().push_back({QueuedAnswer::Choose, path, nameFilter, option});
}

void FileDialogSeam::setNextAcceptOffered()
{
    queuedAnswers().push_back({QueuedAnswer::AcceptOffered, {}, {}, {}});
}

void FileDialogSeam::setNextCancel()
{
    queuedAnswers().push_back({QueuedAnswer::Cancel, {}, {}, {}});
}

// A reference to the live list: later dialogs answered from the queue change it and reset()
// empties it.
const QList<FileDialogSeam::Shown> &FileDialogSeam::shown() { return recordedDialogs(); }

void FileDialogSeam::setDesktopChooser(bool desktop) { seamIsDesktopChooser() = desktop; }

void FileDialogSeam::reset()
{
    queuedAnswers().clear();
    recordedDialogs().clear();
    seamIsDesktopChooser() = false;
}

} // namespace pokori

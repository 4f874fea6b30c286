#include "ui/common/file_dialog.h"

#include "commands/messages.h"
#include "ui/common/file_dialog_setup.h"
#include "ui/common/message_box.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>

#include <deque>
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
    if (request.refusal) {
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

    void accept() override
    {
        if (m_refusal) {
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

std::optional<FileDialogAnswer> runFileDialog(QWidget *parent, const FileDialogRequest &request)
{
    if (!queuedAnswers().empty())
        return answerFromQueue(request);
    // A window test that gets here would wait on a dialog nobody answers, and
    // Qt's dialog lists its folder behind the test's back: stop it loudly.
    if (qEnvironmentVariableIsSet("POKORI_WINDOW_TEST"))
        qFatal("A window test opened Qt's own file dialog \"%s\": queue its answer with "
               "FileDialogSeam first.",
               qUtf8Printable(request.title.isEmpty() ? request.objectName : request.title));
    CheckedFileDialog dialog(parent, request.refusal);
    setUpFileDialog(dialog, request);
    const QCheckBox *option = addFileDialogOption(dialog, request);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return FileDialogAnswer{QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath(),
                            dialog.selectedNameFilter(), option && option->isChecked()};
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

const QList<FileDialogSeam::Shown> &FileDialogSeam::shown() { return recordedDialogs(); }

void FileDialogSeam::reset()
{
    queuedAnswers().clear();
    recordedDialogs().clear();
}

} // namespace pokori

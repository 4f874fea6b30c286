#pragma once

#include <QFileDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QCheckBox;
class QWidget;

namespace pokori {

// What the program asks of one file dialog.
struct FileDialogRequest {
    QString title;      // empty: Qt's own title for the mode
    QString objectName; // empty: none
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    QFileDialog::FileMode fileMode = QFileDialog::ExistingFile;
    QStringList nameFilters;
    QString selectedNameFilter; // empty: the first
    QString defaultSuffix;      // added to a saved name typed without one
    bool confirmOverwrite = true;
    // It starts at `startFile` (its folder, the name in the box) when there is
    // one, else in `startFolder` when that still exists, else in the home folder.
    QString startFile;
    QString startFolder;
    // Asked about the chosen file before the dialog closes: a text (not empty)
    // is shown in a warning over the dialog, which stays open for another
    // choice, as for a name that does not exist.
    std::function<QString(const QString &path)> refusal;
    // A check box under the file type for a choice that goes with the file
    // (its text with an access key; empty: none), and whether it starts ticked.
    QString optionText;
    QString optionObjectName;
    bool optionChecked = false;
};

struct FileDialogAnswer {
    QString path;               // absolute
    QString nameFilter;         // the file type chosen
    bool optionChecked = false; // the request's check box, as it was left
};

// Every file dialog of the program: the desktop's own chooser where it offers
// one, else Qt's own, prepared for a Japanese user (also for a request with a
// check box, and where the environment sets POKORI_QT_FILE_DIALOG, as the
// end-to-end tests do).
// Nothing when the user cancels. Qt's dialog asks the request's refusal
// before it closes; after the desktop's chooser has closed, a refused choice
// is told and the chooser opened again on it.
std::optional<FileDialogAnswer> runFileDialog(QWidget *parent, const FileDialogRequest &request);

// Sets up `dialog` as runFileDialog shows it, for tests of its look.
void setUpFileDialog(QFileDialog &dialog, const FileDialogRequest &request);
// Puts the request's check box under the dialog's file type, across its
// columns; nothing when the request has none.
QCheckBox *addFileDialogOption(QFileDialog &dialog, const FileDialogRequest &request);

// A seam for tests, like MessageBoxSeam. While answers are queued, each file
// dialog is not built: what it would be is recorded and the next queued answer
// is given at once, as the dialog would give it: a relative name is taken in
// the folder it starts in, and a saved name without a suffix gets the default
// suffix. Nothing checks that an opened file exists: queue what a user could
// choose. A choice the request's refusal refuses shows its warning (through
// the message-box seam when answers are queued there) and takes the next
// queued answer, as a person would choose again.
class FileDialogSeam {
public:
    struct Shown {
        QString title;
        QString objectName;
        QString folder; // the folder it starts in, absolute
        QString file;   // the file it offers, absolute, or empty
        QStringList nameFilters;
        QString selectedNameFilter;
        QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
        QFileDialog::FileMode fileMode = QFileDialog::ExistingFile;
        bool confirmsOverwrite = false;
        QString defaultSuffix;
        QString optionText; // the check box, empty for none
        bool optionChecked = false;
    };

    // Chooses `path`, with the file type `nameFilter` (empty: the one offered)
    // and the check box ticked or not (none: left as it was offered).
    static void setNextAnswer(const QString &path, const QString &nameFilter = {},
                              std::optional<bool> option = std::nullopt);
    // Accepts what the dialog offers, as Enter in its name box would.
    static void setNextAcceptOffered();
    static void setNextCancel();
    // Answers as the desktop's own chooser would (until reset()): a refused
    // choice is told after the dialog has closed, and the dialog is shown
    // (and recorded) again, offering the refused file.
    static void setDesktopChooser(bool desktop);
    // The dialogs answered through the seam since the last reset().
    static const QList<Shown> &shown();
    // Forgets queued answers and recorded dialogs: dialogs are shown for real again.
    static void reset();
};

} // namespace pokori

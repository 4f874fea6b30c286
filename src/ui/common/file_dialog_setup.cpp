#include "ui/common/file_dialog_setup.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QTreeView>

namespace pokori {

namespace {

const QString FolderType = QStringLiteral("フォルダー");
const QString LedgerFileType = QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙ");

// Qt's Japanese translation leaves the type of a folder in English.
class JapaneseFileTypes : public QFileIconProvider {
public:
    QString type(const QFileInfo &info) const override
    {
        if (info.isDir())
            return FolderType;
        if (info.fileName().endsWith(QLatin1String(".m&m"), Qt::CaseInsensitive))
            return LedgerFileType;
        return QFileIconProvider::type(info);
    }
};

// The columns of the dialog's detail view: name, size, type, date modified.
constexpr int SizeColumn = 1;
constexpr int TypeColumn = 2;
constexpr int DateColumn = 3;

void widenColumns(QFileDialog &dialog)
{
    auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!view || !view->header() || view->header()->count() <= DateColumn)
        return;
    const QFontMetrics metrics = view->fontMetrics();
    // Room for the text and the header's sort arrow and margins.
    const int padding = 3 * metrics.height();
    const QString widestDate = QLocale::system().toString(
        QDateTime(QDate(2000, 12, 28), QTime(20, 58)), QLocale::ShortFormat);
    view->header()->resizeSection(DateColumn,
                                  std::max(view->header()->sectionSize(DateColumn),
                                           metrics.horizontalAdvance(widestDate) + padding));
    // Sizes as the dialog writes them (「121 バイト」, 「1.00 MiB」): the widest
    // of a few long ones.
    const QLocale locale = QLocale::system();
    int sizeWidth = 0;
    for (const qint64 bytes :
         {qint64(1023), qint64(1023) * 1024 + 1000, qint64(1023) * 1024 * 1024 + 1000 * 1024,
          qint64(1023) * 1024 * 1024 * 1024 + 1000 * 1024 * 1024})
        sizeWidth = std::max(sizeWidth, metrics.horizontalAdvance(locale.formattedDataSize(bytes)));
    view->header()->resizeSection(
        SizeColumn, std::max(view->header()->sectionSize(SizeColumn), sizeWidth + padding));
    int typeWidth =
        std::max(metrics.horizontalAdvance(FolderType), metrics.horizontalAdvance(LedgerFileType));
    view->header()->resizeSection(
        TypeColumn, std::max(view->header()->sectionSize(TypeColumn), typeWidth + padding));
    // The dialog is wide enough for the columns and a name column beside them.
    int columns = 0;
    for (int c = 1; c < view->header()->count(); ++c)
        columns += view->header()->sectionSize(c);
    const int wanted = columns + view->header()->sectionSize(0) + 10 * metrics.height();
    const QSize size = dialog.sizeHint().expandedTo(dialog.size());
    dialog.resize(std::max(size.width(), wanted), size.height());
}

} // namespace

void prepareFileDialog(QFileDialog &dialog, const QString &startFile, const QString &startFolder)
{
    static JapaneseFileTypes types;
    dialog.setIconProvider(&types);
    if (!startFile.isEmpty())
        dialog.selectFile(startFile);
    else if (!startFolder.isEmpty() && QFileInfo(startFolder).isDir())
        dialog.setDirectory(startFolder);
    else
        dialog.setDirectory(QDir::homePath());
    widenColumns(dialog);
}

} // namespace pokori

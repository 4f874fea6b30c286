/*
 * Finds the paper library, loads it and keeps the object it hands out, so that later calls return
 * at once. The paths are tried in order: a missing file leads to the next, while one that is there
 * but gives no object ends the search. A failure is not kept.
 */
#include "ui/printing/paper_printing.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace pokori {

namespace {

const QString LibraryName = QStringLiteral("modules/libpokori_paper.so");

QString &libraryForTests()
{
    static QString path;
    return path;
}

// Once loaded, kept for the rest of the run (QLibrary unloads only when asked).
PaperPrinting *&loaded()
{
    static PaperPrinting *printing = nullptr;
    return printing;
}

QStringList candidates()
{
    if (!libraryForTests().isEmpty())
        return {libraryForTests()};
    const QDir folder(QCoreApplication::applicationDirPath());
    // Installed beside the program; built into bin/, beside tests/ and bench/.
    return {folder.filePath(LibraryName), folder.filePath(QStringLiteral("../bin/") + LibraryName)};
}

} // namespace

PaperPrinting *paperPrinting(QString *failure)
{
    if (loaded())
        return loaded();
    QString why;
    for (const QString &path : candidates()) {
        if (!QFileInfo::exists(path)) {
            why = path;
            continue;
        }
        QLibrary library(path);
        const auto entry =
            reinterpret_cast<PaperPrintingEntry>(library.resolve(PaperPrintingEntryName));
        if (entry) {
            loaded() = entry();
            if (loaded())
                return loaded();
        }
        why = QDir::toNativeSeparators(path) + QStringLiteral(": ") + library.errorString();
        // Stops here so that the load error is reported; going on, a missing second path would
        // replace it.
        break;
    }
    if (failure)
        *failure = why;
    return nullptr;
}

void setPaperLibraryForTests(const QString &path)
{
    libraryForTests() = path;
    // Forgets only the pointer; a library already loaded is not unloaded.
    loaded() = nullptr;
}

} // namespace pokori

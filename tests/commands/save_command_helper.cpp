// Saves the example ledger to the file named by its argument through the Save
// command and prints each message the command showed, NUL-terminated. Run by
// the tests with fault_shim preloaded.
#include "commands/mdl_edit.h"

#include "fake_window.h"
#include "ledger_samples.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    FakeWindow w;
    w.setRows(samples::exampleRows());
    const QString path = QString::fromLocal8Bit(argv[1]);
    w.document().setCurrentFile(path);
    w.SetFileName(path);
    pokori::mdlEdit::saveCommand(w);
    for (const FakeWindow::Message &m : w.messages) {
        const QByteArray text = m.text.toUtf8();
        std::fwrite(text.constData(), 1, size_t(text.size()) + 1, stdout);
    }
    return 0;
}

#include "files/ledger_file.h"

#include "ledger/ledger_table.h"

namespace pokori {

// Placeholder until the reader and writer land.
WriteResult WriteLedgerRecords(const LedgerTable &, const QString &)
{
    WriteResult r;
    r.status = WriteResult::Status::CannotOpen;
    return r;
}

ReadResult ReadLedgerRecords(const QString &, LedgerTable &)
{
    ReadResult r;
    r.status = ReadResult::Status::CannotOpen;
    return r;
}

} // namespace pokori

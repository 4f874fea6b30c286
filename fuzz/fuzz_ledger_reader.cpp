// Feeds arbitrary bytes to the .m&m reader and checks what it reports against
// what it put in the table; what it read must survive a write and a re-read,
// and a device that hands out the bytes a few at a time must read the same.
#include "files/cp932.h"
#include "files/ledger_file.h"
#include "ledger/ledger_table.h"

#include "trickle_device.h"

#include <QBuffer>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace pokori;

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

ReadResult readBytes(QByteArray bytes, LedgerTable &table)
{
    QBuffer buffer(&bytes);
    check(buffer.open(QIODevice::ReadOnly));
    return ReadLedgerRecords(buffer, table);
}

bool sameResult(const ReadResult &a, const ReadResult &b)
{
    return a.status == b.status && a.rowsRead == b.rowsRead && a.rowsAnnounced == b.rowsAnnounced &&
           a.firstBadRow == b.firstBadRow;
}

bool sameCells(const LedgerTable &a, const LedgerTable &b)
{
    if (a.Rows() != b.Rows())
        return false;
    for (int row = 1; row < a.Rows(); ++row) {
        for (int c = 0; c < a.Cols(); ++c) {
            if (a.TextMatrix(row, c) != b.TextMatrix(row, c))
                return false;
        }
    }
    return true;
}

bool holdsReplacement(const LedgerTable &t, int row)
{
    for (int c = 0; c < t.Cols(); ++c) {
        if (t.TextMatrix(row, c).contains(QChar(0xFFFD)))
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    // Decoding never yields what encoding refuses, except U+FFFD for bad bytes.
    bool invalid = false;
    const QString decoded = cp932::decode(input, &invalid);
    check(decoded.size() <= input.size());
    check(invalid == decoded.contains(QChar(0xFFFD)));
    if (!invalid) {
        const QByteArray again = cp932::encode(decoded);
        check(!again.isNull() && again.size() == input.size());
        check(cp932::decode(again) == decoded);
    }

    LedgerTable table;
    const ReadResult r = readBytes(input, table);
    const int added = table.Rows() - 1;
    using S = ReadResult::Status;
    switch (r.status) {
    case S::Complete:
        check(r.rowsRead == std::max(0, r.rowsAnnounced) && added == r.rowsRead &&
              r.firstBadRow == 0);
        break;
    case S::NotCp932:
        check(r.rowsRead == r.rowsAnnounced && added == r.rowsRead);
        break;
    case S::EndedInsideRecord:
        check(r.rowsRead < r.rowsAnnounced && added == r.rowsRead + 1);
        for (int c = 0; c < table.Cols(); ++c)
            check(table.TextMatrix(added, c).isEmpty());
        break;
    case S::RecordsAfterLast:
        check(r.rowsRead == std::max(0, r.rowsAnnounced) && added == r.rowsRead);
        break;
    case S::CountNotANumber:
        check(r.rowsAnnounced == 0 && added == 0 && r.rowsRead == 0);
        break;
    case S::Utf8ByteOrderMark:
        check(input.startsWith("\xEF\xBB\xBF") && added == 0 && r.rowsRead == 0);
        break;
    case S::Empty:
    case S::CountOutOfRange:
    case S::CannotOpen:
        check(added == 0 && r.rowsRead == 0);
        break;
    case S::TooLarge:
        check(input.size() > MaxLedgerFileBytes);
        break;
    case S::NotRegularFile:
        check(false); // a device is read as it is
        break;
    }
    check(r.rowsAnnounced >= -32768 || r.status == S::CountOutOfRange);
    check(r.rowsAnnounced <= 32767 || r.status == S::CountOutOfRange);
    int firstBad = 0;
    for (int row = 1; row <= r.rowsRead && firstBad == 0; ++row) {
        if (holdsReplacement(table, row))
            firstBad = row;
    }
    // A U+FFFD that the file spelled out as EF BF BD is not CP932 either, so
    // every replacement in the table stems from bad bytes.
    check(firstBad == r.firstBadRow);

    const qint64 step = size > 0 ? 1 + data[0] % 7 : 1;
    TrickleDevice trickle(input, step);
    check(trickle.open(QIODevice::ReadOnly));
    LedgerTable trickled;
    check(sameResult(ReadLedgerRecords(trickle, trickled), r) && sameCells(trickled, table));

    if (r.rowsRead == 0 || r.firstBadRow != 0 || r.status == S::EndedInsideRecord)
        return 0;
    QByteArray written;
    check(encodeLedgerRecords(table, written).ok());
    LedgerTable back;
    const ReadResult r2 = readBytes(written, back);
    check(r2.status == S::Complete && back.Rows() == table.Rows());
    for (int row = 1; row < table.Rows(); ++row) {
        for (int c = 0; c < table.Cols(); ++c) {
            QString expected = table.TextMatrix(row, c);
            expected.replace(QLatin1Char('"'), QChar(0xFF02));
            check(back.TextMatrix(row, c) == expected);
        }
    }
    return 0;
}

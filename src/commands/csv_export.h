#pragma once

namespace pokori {

class LedgerWindowPort;

// ﾌｧｲﾙ > CSVに書き出す: asks where to and in which encoding, and writes the
// ledger there as CSV for spreadsheets. Refused like Save on a ledger without
// entries; a failed write is reported as a failed save is, and leaves the
// file that was there as it was. The table, the caption and the current file
// stay as they are.
void csvExportCommand(LedgerWindowPort &window);

} // namespace pokori

#!/usr/bin/env python3
"""End-to-end scenarios: the installed program on its own X server, driven only
by real key and mouse events, judged by the files it writes."""

import argparse
import hashlib
import json
import os
import shutil
import signal
import sys
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import E2EError, XSession, wait_exit, wait_until  # noqa: E402

TITLE = "ホロミ式のポコリ帳"
ENTRY = "この行の情報を入力"
SAVE = "名前を付けて保存"
OPEN = "開く"
ERROR = "エラー"
CONFIRM = "確認"
FIND = "検索"
BACKUPS = "バックアップから開く"
HELP_ADDING = "ポコリ帳 ヘルプ - 追加に関する注意点"
REPEAT = "定期の記入"
WALLET = "財布の中を数える"
FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")

# Client-area centres of the entry dialog's text boxes (pixels).
MONEY = (160, 129)
EXPRESSION = (160, 161)


def record(*cells):
    return (",".join('"%s"' % c for c in cells) + "\r\n").encode("cp932")


def read_bytes(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


class Program:
    """One run of the program in a session, with the steps a user takes."""

    def __init__(self, x, program, workdir, extra_env=None, args=(), caption=TITLE,
                 wait_main=True):
        self.x = x
        self.proc = x.start(program, cwd=workdir, extra_env=extra_env, args=args)
        self.main = x.wait_window(self.proc.pid, caption)
        # A question the program asks as it opens a ledger comes first.
        if wait_main:
            self.back_to_main()

    def caption_is(self, caption, timeout=30):
        wait_until("caption %r" % caption,
                   lambda: self.x.xdo("getwindowname", self.main, check=False) == caption,
                   timeout=timeout)

    def modal(self, name):
        self.x.wait_active(name)
        return self.x.xdo("getactivewindow")

    def back_to_main(self):
        # This program's ledger window itself: with two programs on one file
        # both windows have the same caption.
        self.x.wait_active_window(self.main, "the ledger window of %d" % self.proc.pid)

    def fill_entry(self, date=None, income=None, amount=None, detail=None):
        dialog = self.modal(ENTRY)
        if date is not None:
            # The date picker has the focus when the dialog opens, its year
            # selected: the date is typed as the label asks, or as digits alone.
            self.x.type(date)
        if income is not None:
            self.x.key("alt+i" if income else "alt+o")
        if amount is not None:
            self.x.click(dialog, *MONEY)
            self.x.key("ctrl+a", "BackSpace")
            self.x.type(amount)
        if detail is not None:
            self.x.click(dialog, *EXPRESSION)
            self.x.key("ctrl+a", "BackSpace")
            self.x.type(detail)
        self.x.key("Return")

    def add(self, date, income, amount, detail):
        self.x.key("F1")
        self.fill_entry(date, income, amount, detail)
        self.back_to_main()

    def caption(self):
        return self.x.xdo("getwindowname", self.main, check=False)

    def file_dialog(self, name, path):
        dialog = self.modal(name)
        # Qt's dialog lists its folder after it opens, and may then select an
        # entry again; a person waits until the folder is listed before typing.
        self.x.wait_settled(dialog, "the dialog %r to list its folder" % name)
        # The file name box has the focus; select what it holds and replace it.
        self.x.key("ctrl+a")
        self.x.type(path)
        # The name in the box (and the completer's list below it) shown.
        self.x.wait_settled(dialog, "the name typed into %r" % name)
        self.x.key("Return")
        wait_until("the dialog %r to close" % name,
                   lambda: dialog not in self.x.windows(self.proc.pid))

    def answer_message(self, name, key="Return"):
        self.modal(name)
        self.x.key(key)

    def focus_grid(self):
        # Tab order: 追加, 削除, 修正, 終了, then the grid.
        self.x.activate(self.main)
        for _ in range(4):
            self.x.key("Tab")

    def ended(self, timeout=30):
        return wait_exit(self.proc, timeout)


def wait_for_bytes(path, expected, timeout=30):
    wait_until("the bytes of %s" % path, lambda: read_bytes(path) == expected, timeout=timeout)


def ledger_files(folder):
    return sorted(n for n in os.listdir(folder) if not n.startswith("."))


# -- scenarios ---------------------------------------------------------------


def scenario_new_ledger(x, program, work):
    """A new ledger: a deposit, a payment and an entry of the same date as an
    earlier one, their dates typed as yyyy/mm/dd, yyyy/m/d and digits alone,
    saved through the save dialog by typing a path."""
    target = os.path.join(work, "data", "pocket.m&m")
    os.makedirs(os.path.dirname(target))
    app = Program(x, program, work)
    app.add("2004/04/01", True, "1000", "otoshidama")
    app.add("2004/4/3", False, "350", "note")
    app.add("20040401", False, "1,200.5", "juice, cold")
    x.key("ctrl+s")
    app.file_dialog(SAVE, target)
    app.caption_is(target)
    wait_for_bytes(target, b"3\r\n"
                   + record("2004/04/01", "", "1000", "otoshidama", "1000")
                   + record("2004/04/01", "1,200.5", "", "juice, cold", "-200")
                   + record("2004/04/03", "350", "", "note", "-550"))
    x.key("ctrl+x")  # Exit saves to the current file again, without a question
    app.ended()
    assert ledger_files(os.path.dirname(target)) == ["pocket.m&m"], ledger_files(
        os.path.dirname(target))


def scenario_edit_fixture(x, program, work):
    """A fixture opened through the open dialog, a block of rows deleted with the
    confirmation answered, one row corrected to a later date, saved with Ctrl+S."""
    path = os.path.join(work, "four.m&m")
    shutil.copyfile(os.path.join(FIXTURES, "four_entries.m&m"), path)
    app = Program(x, program, work)
    x.key("ctrl+o")
    app.file_dialog(OPEN, path)
    app.caption_is(path)
    # Select rows 2 and 3 (ノート, 本) from the keyboard.
    app.focus_grid()
    x.key("ctrl+Home", "Down", "shift+Down")
    x.key("Delete")
    app.answer_message(CONFIRM, "Return")
    app.back_to_main()
    # Correct the first row (お年玉) to a later date: it moves below ジュース.
    x.key("ctrl+Home")
    x.key("Return")
    app.fill_entry(date="2004/4/20")
    app.back_to_main()
    x.key("ctrl+s")
    wait_for_bytes(path, b"2\r\n"
                   + record("2004/04/10", "120", "", "ジュース", "-120")
                   + record("2004/04/20", "", "1000", "お年玉", "880"))
    x.key("ctrl+x")
    app.ended()


def scenario_empty_refusals(x, program, work):
    """Delete, Correct and Save on the empty ledger each refuse with a message,
    and nothing is written."""
    app = Program(x, program, work)
    before = ledger_files(work)
    for key in ("F2", "F3", "ctrl+s", "ctrl+a"):
        x.key(key)
        app.answer_message(ERROR)
        x.wait_active(TITLE)
    # The grid's own keys refuse the same way.
    app.focus_grid()
    for key in ("Delete", "Return"):
        x.key(key)
        app.answer_message(ERROR)
        x.wait_active(TITLE)
    assert ledger_files(work) == before, ledger_files(work)
    x.key("ctrl+x")  # nothing to save: the program ends at once
    app.ended()


def scenario_exit_cancel(x, program, work):
    """Exit with rows on a window without a file: the save dialog comes, is
    cancelled, the program asks whether to discard the rows, and on はい it
    ends leaving no file behind."""
    app = Program(x, program, work)
    before = ledger_files(work)
    app.add("2004/05/05", True, "500", "kodomo no hi")
    x.key("ctrl+x")
    app.modal(SAVE)
    x.key("Escape")
    app.answer_message(CONFIRM, "alt+y")
    app.ended()
    assert ledger_files(work) == before, ledger_files(work)


def scenario_short_file(x, program, work):
    """A file that ends early: the warning is shown; Exit then asks for a name
    instead of overwriting, and the original file stays byte for byte."""
    path = os.path.join(work, "short.m&m")
    shutil.copyfile(os.path.join(FIXTURES, "ends_early.m&m"), path)
    original = read_bytes(path)
    app = Program(x, program, work)
    x.key("ctrl+o")
    app.file_dialog(OPEN, path)
    app.answer_message(ERROR)
    # No current file: the caption is the program title again.
    app.caption_is(TITLE)
    x.key("ctrl+x")
    app.modal(SAVE)
    x.key("Escape")
    app.ended()
    assert read_bytes(path) == original, "the short file was changed"
    assert ledger_files(work) == ["short.m&m"], ledger_files(work)


MONTHLY = "月ごとの集計"


def read_text(path):
    data = read_bytes(path)
    return data.decode("utf-8") if data is not None else None


def scenario_monthly_totals(x, program, work):
    """F7 after entries in two months opens 月ごとの集計; one more entry with the
    window open changes its month and its total at once. The window writes what
    its table shows to a file the test names (its test hook). Closing the ledger
    window ends the program, the monthly window with it."""
    shown = os.path.join(work, "monthly.txt")
    app = Program(x, program, work, extra_env={"POKORI_TEST_MONTHLY_DUMP": shown})
    app.add("2004/04/01", True, "1000", "otoshidama")
    app.add("2004/05/03", False, "350", "note")
    x.key("F7")
    # The window opens in front and takes the focus; the program writes what
    # it shows before the window is even mapped, so the dump alone is no sign.
    monthly = x.wait_window(app.proc.pid, MONTHLY)
    x.wait_active(MONTHLY)
    header = "年月\t入金合計\t支払合計\t差引\t月末残高\n"
    wait_until("the two months shown", lambda: read_text(shown) == header
               + "2004年4月\t1,000\t0\t1,000\t1,000\n"
               + "2004年5月\t0\t350\t-350\t650\n"
               + "合計\t1,000\t350\t650\t650\n")
    # Back to the ledger, the monthly window staying open beside it.
    x.activate(app.main)
    app.back_to_main()
    app.add("2004/04/20", False, "1,200", "present")
    wait_until("the month and the total changed", lambda: read_text(shown) == header
               + "2004年4月\t1,000\t1,200\t-200\t-200\n"
               + "2004年5月\t0\t350\t-350\t-550\n"
               + "合計\t1,000\t1,550\t-550\t-550\n")
    assert monthly in x.windows(app.proc.pid, MONTHLY), x.windows(app.proc.pid, MONTHLY)
    # New: the automatic save's dialog is cancelled, the rows are discarded on
    # request, the ledger starts afresh, and the monthly window, still open,
    # shows the empty ledger.
    x.key("ctrl+n")
    app.modal(SAVE)
    x.key("Escape")
    app.answer_message(CONFIRM, "alt+y")
    wait_until("the empty ledger shown", lambda: read_text(shown) == header
               + "合計\t0\t0\t0\t0\n")
    assert monthly in x.windows(app.proc.pid, MONTHLY), x.windows(app.proc.pid, MONTHLY)
    # The close box of the ledger window: the program ends without a question,
    # the monthly window does not keep it running.
    x.activate(app.main)
    x.wait_active(TITLE)
    x.key("alt+F4")
    app.ended()
    assert ledger_files(work) == ["monthly.txt"], ledger_files(work)


def scenario_file_argument(x, program, work):
    """A ledger named on the command line, as the file manager starts the
    program: it opens as Open opens it, one Add, and Exit saves it there."""
    folder = os.path.join(work, "お小遣い 帳")
    os.makedirs(folder)
    path = os.path.join(folder, "four entries.m&m")
    shutil.copyfile(os.path.join(FIXTURES, "four_entries.m&m"), path)
    # A relative path, from the folder the program starts in; the caption
    # shows the full one.
    app = Program(x, program, work, args=[os.path.relpath(path, work)], caption=path)
    app.caption_is(path)
    # The installed command is a link; the help topics are found beside the
    # program it leads to.
    x.key("F4")
    x.wait_window(app.proc.pid, HELP_ADDING)
    # In front with the focus before the ledger is brought back over it.
    x.wait_active(HELP_ADDING)
    x.activate(app.main)
    app.back_to_main()
    app.add("2004/04/07", False, "50", "pen")
    x.key("ctrl+x")
    app.ended()
    assert read_bytes(path) == (b"5\r\n"
                                + record("2004/04/01", "", "1000", "お年玉", "1000")
                                + record("2004/04/03", "350", "", "ノート", "650")
                                + record("2004/04/05", "200", "", "本", "450")
                                + record("2004/04/07", "50", "", "pen", "400")
                                + record("2004/04/10", "120", "", "ジュース", "280")), read_bytes(path)
    assert ledger_files(folder) == ["four entries.m&m"], ledger_files(folder)


def scenario_undo_block_delete(x, program, work):
    """A block deleted, saved elsewhere, then Ctrl+Z: the rows come back with
    the balances the file held (which no balance pass would give), and the
    saved file is byte for byte the original."""
    path = os.path.join(work, "stored.m&m")
    other = os.path.join(work, "deleted.m&m")
    original = (b"4\r\n"
                + record("2004/04/01", "", "1000", "お年玉", "1")
                + record("2004/04/03", "350", "", "ノート", "2")
                + record("2004/04/05", "200", "", "本", "3")
                + record("2004/04/10", "120", "", "ジュース", "4"))
    with open(path, "wb") as f:
        f.write(original)
    app = Program(x, program, work)
    x.key("ctrl+o")
    app.file_dialog(OPEN, path)
    app.caption_is(path)
    app.focus_grid()
    x.key("ctrl+Home", "Down", "shift+Down")
    x.key("Delete")
    app.answer_message(CONFIRM, "Return")
    app.back_to_main()
    # The deletion is real: saved under another name, two rows are gone.
    x.key("ctrl+a")
    app.file_dialog(SAVE, other)
    app.caption_is(other)
    wait_for_bytes(other, b"2\r\n"
                   + record("2004/04/01", "", "1000", "お年玉", "1000")
                   + record("2004/04/10", "120", "", "ジュース", "880"))
    x.key("ctrl+z")
    x.key("ctrl+s")
    wait_for_bytes(other, original)
    assert read_bytes(path) == original
    x.key("ctrl+x")
    app.ended()


def scenario_find_and_delete(x, program, work):
    """Ctrl+F, a description typed in lower-case ASCII, Enter, Escape, F2: the
    row found is the one written in full-width capitals (ＢＯＯＫ　ＯＦＦ), and
    the saved file lacks exactly that row. (xdotool types only what the
    keyboard map holds reliably; short_date_and_kana_find types kana.)"""
    path = os.path.join(work, "pocket.m&m")
    with open(path, "wb") as f:
        f.write(b"5\r\n"
                + record("2004/04/01", "", "1000", "お年玉", "1000")
                + record("2004/04/03", "350", "", "ノート", "650")
                + record("2004/04/05", "150", "", "ジュース", "500")
                + record("2004/04/10", "200", "", "ＢＯＯＫ　ＯＦＦ", "300")
                + record("2004/04/12", "120", "", "ジュース", "180"))
    app = Program(x, program, work, args=(path,), caption=path)
    x.key("ctrl+f")
    app.modal(FIND)
    x.type("book off")
    x.key("Return")
    x.key("Escape")
    app.back_to_main()
    x.key("F2")
    app.answer_message(CONFIRM, "Return")
    app.back_to_main()
    x.key("ctrl+s")
    wait_for_bytes(path, b"4\r\n"
                   + record("2004/04/01", "", "1000", "お年玉", "1000")
                   + record("2004/04/03", "350", "", "ノート", "650")
                   + record("2004/04/05", "150", "", "ジュース", "500")
                   + record("2004/04/12", "120", "", "ジュース", "380"))
    x.key("ctrl+x")
    app.ended()


def scenario_close_box_asks(x, program, work):
    """The close box on a ledger with an unsaved entry asks whether to save;
    いいえ ends the program and the file stays as it was."""
    path = os.path.join(work, "four.m&m")
    shutil.copyfile(os.path.join(FIXTURES, "four_entries.m&m"), path)
    original = read_bytes(path)
    app = Program(x, program, work)
    x.key("ctrl+o")
    app.file_dialog(OPEN, path)
    app.caption_is(path)
    app.add("2004/04/20", False, "500", "kasa")
    x.key("alt+F4")
    app.answer_message(CONFIRM, "alt+n")
    app.ended()
    assert read_bytes(path) == original, "the file was changed"
    assert ledger_files(work) == ["four.m&m"], ledger_files(work)


def scenario_close_key_keeps_rows(x, program, work):
    """Ctrl+C (Close) on an unsaved ledger, Escape in the save dialog, いいえ to
    discarding: the rows are still there, and a save then writes them."""
    target = os.path.join(work, "kept.m&m")
    app = Program(x, program, work)
    app.add("2004/06/01", True, "800", "baito")
    app.add("2004/06/02", False, "300", "hon")
    x.key("ctrl+c")
    app.modal(SAVE)
    x.key("Escape")
    app.answer_message(CONFIRM, "alt+n")
    app.back_to_main()
    assert ledger_files(work) == [], ledger_files(work)
    x.key("ctrl+s")
    app.file_dialog(SAVE, target)
    wait_for_bytes(target, b"2\r\n"
                   + record("2004/06/01", "", "800", "baito", "800")
                   + record("2004/06/02", "300", "", "hon", "500"))
    x.key("ctrl+x")
    app.ended()


def scenario_backup_on_replace(x, program, work):
    """A save that replaces a file leaves the old version in the backup folder;
    バックアップから開く shows it with no current file."""
    path = os.path.join(work, "four.m&m")
    shutil.copyfile(os.path.join(FIXTURES, "four_entries.m&m"), path)
    original = read_bytes(path)
    backups = os.path.join(x.data_home(), "pokori", "backups")
    app = Program(x, program, work)
    x.key("ctrl+o")
    app.file_dialog(OPEN, path)
    app.caption_is(path)
    app.add("2004/04/20", False, "500", "kasa")
    x.key("ctrl+s")
    wait_for_bytes(path, b"5\r\n" + original[len(b"4\r\n"):]
                   + record("2004/04/20", "500", "", "kasa", "-170"))
    kept = wait_until("a backup", lambda: os.path.isdir(backups) and os.listdir(backups))
    assert len(kept) == 1 and kept[0].startswith("four_") and kept[0].endswith(".m&m"), kept
    backup = os.path.join(backups, kept[0])
    assert read_bytes(backup) == original, "the backup is not the replaced version"
    # ﾌｧｲﾙ → バックアップから開く(&B)..., by its access key: the versions of
    # the current file, the newest chosen; Enter opens it.
    x.key("alt+f")
    x.key("b")
    app.modal(BACKUPS)
    x.key("Return")
    app.caption_is(TITLE)
    # Keys go to the ledger only once it is the active window again.
    app.back_to_main()
    # No current file: Exit asks where to save, and the backup stays.
    x.key("ctrl+x")
    app.modal(SAVE)
    x.key("Escape")
    app.ended()
    assert read_bytes(backup) == original


def scenario_import_bank_csv(x, program, work):
    """A bank's CP932 statement brought in through ﾌｧｲﾙ → CSVから読み込む and its
    preview, added to a ledger of one entry, then saved: the rows in date
    order with their balances, the note without a date left out."""
    csv = os.path.join(work, "meisai.csv")
    with open(csv, "wb") as f:
        f.write(("取引日,摘要,お支払金額,お預り金額,差引残高\r\n"
                 "2026/12/15,ｶｰﾄﾞ,\"1,200\",0,\"103,800\"\r\n"
                 "2026/12/05,ｷﾕｳﾖ,0,\"5,000\",\"105,000\"\r\n"
                 "お取引明細,,,,\r\n"
                 "R8.12.10,ﾃｽｳﾘﾖｳ,110,,\"104,890\"\r\n").encode("cp932"))
    target = os.path.join(work, "pocket.m&m")
    app = Program(x, program, work)
    app.add("2026/12/01", True, "1000", "okozukai")
    # ﾌｧｲﾙ → CSVから読み込む(&I)..., by its access key.
    x.key("alt+f")
    x.key("i")
    app.file_dialog("CSVから読み込む", csv)
    app.modal("CSVから読み込む - meisai.csv")
    # The guess is right: Enter takes it.
    x.key("Return")
    app.answer_message("CSVから読み込む")
    app.back_to_main()
    x.key("ctrl+s")
    app.file_dialog(SAVE, target)
    app.caption_is(target)
    wait_for_bytes(target, b"4\r\n"
                   + record("2026/12/01", "", "1000", "okozukai", "1000")
                   + record("2026/12/05", "", "5,000", "ｷﾕｳﾖ", "6000")
                   + record("2026/12/10", "110", "", "ﾃｽｳﾘﾖｳ", "5890")
                   + record("2026/12/15", "1,200", "", "ｶｰﾄﾞ", "4690"))
    x.key("ctrl+x")
    app.ended()


def scenario_import_yucho_csv(x, program, work):
    """A ゆうちょ-style CP932 statement, with the account lines its bank puts
    above the header, imported into a new ledger through the menu with nothing
    changed in the preview, then saved: 受入 and 払出 on their sides, 詳細１
    and 詳細２ joined, no opening row unless asked for."""
    csv = os.path.join(work, "yucho.csv")
    with open(csv, "wb") as f:
        f.write(("お客さま口座情報\r\n"
                 "お客さま口座番号：01234-5-6789012\r\n"
                 "お客さまのお名前：ポコリ　タロウ\r\n"
                 "現在高：1224567円\r\n"
                 "取引日,入出金明細ＩＤ,受入金額（円）,払出金額（円）,詳細１,詳細２,現在（貸付）高\r\n"
                 "20261201,0000001,,3000,カード,ＡＴＭ,1221567\r\n"
                 "20261203,0000002,50000,,振込,ﾎﾟｺﾘｼｮｳｼﾞ,1271567\r\n"
                 "20261205,0000003,,47000,自動払込,ﾃﾞﾝｷﾘｮｳ,1224567\r\n").encode("cp932"))
    target = os.path.join(work, "yucho.m&m")
    app = Program(x, program, work)
    x.key("alt+f")
    x.key("i")
    app.file_dialog("CSVから読み込む", csv)
    app.modal("CSVから読み込む - yucho.csv")
    x.key("Return")
    app.answer_message("CSVから読み込む")
    app.back_to_main()
    x.key("ctrl+s")
    app.file_dialog(SAVE, target)
    app.caption_is(target)
    wait_for_bytes(target, b"3\r\n"
                   + record("2026/12/01", "3000", "", "カード　ＡＴＭ", "-3000")
                   + record("2026/12/03", "", "50000", "振込　ﾎﾟｺﾘｼｮｳｼﾞ", "47000")
                   + record("2026/12/05", "47000", "", "自動払込　ﾃﾞﾝｷﾘｮｳ", "0"))
    x.key("ctrl+x")
    app.ended()


def recovery_copies(folder):
    try:
        return sorted(n for n in os.listdir(folder) if n.endswith(".m&m"))
    except FileNotFoundError:
        return []


def whole_recovery_copies(folder):
    """Each copy as (its entries, the ledger file it names, its row count).
    The program writes the entries first and then, beside them, which file
    they belong to: a copy is whole only once both are there."""
    copies = []
    for name in recovery_copies(folder):
        try:
            with open(os.path.join(folder, name[:-len(".m&m")] + ".info"), "rb") as f:
                info = json.loads(f.read().decode("utf-8"))
        except (OSError, ValueError):
            info = {}
        copies.append((read_bytes(os.path.join(folder, name)), info.get("file"), info.get("rows")))
    return copies


def scenario_recovery_after_kill(x, program, work):
    """Two entries added to a ledger and not saved, then the program killed
    with SIGKILL: the next start offers them back, はい shows them with the
    ledger as the current file, and Save writes exactly those entries there."""
    path = os.path.join(work, "four.m&m")
    shutil.copyfile(os.path.join(FIXTURES, "four_entries.m&m"), path)
    original = read_bytes(path)
    recovery = os.path.join(x.data_home(), "pokori", "recovery")
    unsaved = (b"6\r\n"
               + record("2004/04/01", "", "1000", "お年玉", "1000")
               + record("2004/04/03", "350", "", "ノート", "650")
               + record("2004/04/05", "200", "", "本", "450")
               + record("2004/04/07", "50", "", "pen", "400")
               + record("2004/04/10", "120", "", "ジュース", "280")
               + record("2004/04/12", "", "300", "otetsudai", "580"))
    app = Program(x, program, work, args=[path], caption=path)
    app.add("2004/04/07", False, "50", "pen")
    app.add("2004/04/12", True, "300", "otetsudai")
    # A moment after the last change its copy holds both entries, and names
    # the ledger they belong to: killed before that, the next start would
    # rightly offer them as a ledger without a file.
    wait_until("the recovery copy of both entries, naming the ledger",
               lambda: whole_recovery_copies(recovery) == [(unsaved, path, 6)])
    os.kill(app.proc.pid, signal.SIGKILL)
    app.ended()
    assert read_bytes(path) == original, "the ledger changed before any save"

    again = x.start(program, cwd=work)
    x.wait_window(again.pid, TITLE)
    x.wait_active(CONFIRM)
    x.key("alt+y")  # はい
    main = x.wait_window(again.pid, path)
    x.wait_active(path)
    # Restored, not saved: the file waits for Save.
    assert read_bytes(path) == original, "the ledger changed before Save"
    x.key("ctrl+s")
    wait_for_bytes(path, unsaved)
    # Nothing unsaved is left: the copies go, and the version Save replaced
    # is among the backups.
    wait_until("no recovery copy", lambda: recovery_copies(recovery) == [])
    backups = os.path.join(x.data_home(), "pokori", "backups")
    kept = os.listdir(backups)
    assert len(kept) == 1 and read_bytes(os.path.join(backups, kept[0])) == original, kept
    x.activate(main)
    x.key("ctrl+x")
    wait_exit(again)
    assert read_bytes(path) == unsaved
    assert ledger_files(work) == ["four.m&m"], ledger_files(work)


def scenario_recovery_declined(x, program, work):
    """A new ledger's unsaved entry, the program killed; いいえ at the next
    start keeps the entry among the backups and starts empty."""
    recovery = os.path.join(x.data_home(), "pokori", "recovery")
    backups = os.path.join(x.data_home(), "pokori", "backups")
    app = Program(x, program, work)
    app.add("2004/05/01", True, "700", "baito")
    unsaved = b"1\r\n" + record("2004/05/01", "", "700", "baito", "700")
    wait_until("the recovery copy, whole",
               lambda: whole_recovery_copies(recovery) == [(unsaved, "", 1)])
    os.kill(app.proc.pid, signal.SIGKILL)
    app.ended()
    again = x.start(program, cwd=work)
    x.wait_window(again.pid, TITLE)
    x.wait_active(CONFIRM)
    x.key("alt+n")  # いいえ
    x.wait_active(TITLE)
    kept = wait_until("the copy among the backups",
                      lambda: os.path.isdir(backups) and os.listdir(backups))
    assert len(kept) == 1 and kept[0].startswith("未保存_"), kept
    assert read_bytes(os.path.join(backups, kept[0])) == unsaved
    assert recovery_copies(recovery) == []
    # Not offered again.
    x.key("ctrl+x")
    wait_exit(again)
    third = x.start(program, cwd=work)
    x.wait_window(third.pid, TITLE)
    x.wait_active(TITLE)
    x.key("ctrl+x")
    wait_exit(third)


def scenario_open_cancel_keeps_rows(x, program, work):
    """Ctrl+O on unsaved entries, いいえ to saving them, Escape in the open
    dialog: the entries are still there, and Save As writes them."""
    target = os.path.join(work, "kept.m&m")
    app = Program(x, program, work)
    app.add("2004/06/01", True, "800", "baito")
    app.add("2004/06/02", False, "300", "hon")
    x.key("ctrl+o")
    app.answer_message(CONFIRM, "alt+n")
    app.modal(OPEN)
    x.key("Escape")
    app.back_to_main()
    x.key("ctrl+a")
    app.file_dialog(SAVE, target)
    app.caption_is(target)
    wait_for_bytes(target, b"2\r\n"
                   + record("2004/06/01", "", "800", "baito", "800")
                   + record("2004/06/02", "300", "", "hon", "500"))
    x.key("ctrl+x")
    app.ended()


def scenario_overflow_keeps_dialog(x, program, work):
    """A deposit too large for the balance is refused with the entry dialog
    still open and holding what was typed: only the amount needs changing."""
    target = os.path.join(work, "big.m&m")
    app = Program(x, program, work)
    app.add("2004/06/01", True, "2147483000", "chokin")
    x.key("F1")
    app.fill_entry("2004/06/05", True, "3000000000", "otoshidama")
    app.answer_message(ERROR)
    # Back in the dialog, the focus on the amount, as typed.
    app.modal(ENTRY)
    x.key("ctrl+a", "BackSpace")
    x.type("600")
    x.key("Return")
    app.back_to_main()
    x.key("ctrl+s")
    app.file_dialog(SAVE, target)
    wait_for_bytes(target, b"2\r\n"
                   + record("2004/06/01", "", "2147483000", "chokin", "2147483000")
                   + record("2004/06/05", "", "600", "otoshidama", "2147483600"))
    x.key("ctrl+x")
    app.ended()


def bring_forward(x, window):
    """Activates one of two windows that have the same caption, and waits until
    it is the active one."""
    x.activate(window)
    x.wait_active_window(window, "window %s" % window)


def scenario_two_programs(x, program, work):
    """Two programs on one ledger: the second is told the file is open in the
    first; when the first has saved, the second's save asks before replacing it,
    and いいえ leaves the first's save in the file."""
    path = os.path.join(work, "four.m&m")
    shutil.copyfile(os.path.join(FIXTURES, "four_entries.m&m"), path)
    original = read_bytes(path)
    first = Program(x, program, work, args=[path], caption=path)
    proc = x.start(program, cwd=work, args=[path])
    # The question comes before the second program reads the file.
    x.wait_active(CONFIRM)
    x.key("alt+y")
    second = Program.__new__(Program)
    second.x, second.proc = x, proc
    second.main = x.wait_window(proc.pid, path)
    assert second.main != first.main
    # The question gone, the second program's window has the focus: only now
    # does bringing the first forward stay so.
    second.back_to_main()

    bring_forward(x, first.main)
    first.add("2004/04/20", False, "500", "kasa")
    x.key("ctrl+s")
    theirs = (b"5\r\n" + original[len(b"4\r\n"):]
              + record("2004/04/20", "500", "", "kasa", "-170"))
    wait_for_bytes(path, theirs)

    bring_forward(x, second.main)
    second.add("2004/04/21", True, "100", "ame")
    x.key("ctrl+s")
    second.answer_message(CONFIRM, "alt+n")
    second.back_to_main()
    assert read_bytes(path) == theirs, "いいえ replaced the file"
    x.key("ctrl+s")
    second.answer_message(CONFIRM, "alt+y")
    mine = (b"5\r\n" + original[len(b"4\r\n"):]
            + record("2004/04/21", "", "100", "ame", "430"))
    wait_for_bytes(path, mine)
    # The first program's save is kept among the backups.
    backups = os.path.join(x.data_home(), "pokori", "backups")
    kept = [read_bytes(os.path.join(backups, n)) for n in os.listdir(backups)]
    assert theirs in kept, "the replaced save is not among the backups"
    x.key("ctrl+x")
    second.ended()
    bring_forward(x, first.main)
    x.key("alt+F4")
    first.ended()
    assert read_bytes(path) == mine


def scenario_short_date_and_kana_find(x, program, work):
    """Two entries dated as people type dates, by the day alone (5: the 5th of
    this month) and by month and day (12/5: this year), then Ctrl+F with
    hiragana typed (じゅーす): the row found is the one the file holds in
    katakana (ジュース), and F2 deletes it. The saved file holds the short
    dates as whole dates."""
    today = time.localtime()
    fifth = "%04d/%02d/05" % (today.tm_year, today.tm_mon)
    dec5 = "%04d/12/05" % today.tm_year
    path = os.path.join(work, "pocket.m&m")
    with open(path, "wb") as f:
        f.write(b"2\r\n"
                + record("2004/04/01", "", "1000", "お年玉", "1000")
                + record("2004/04/05", "150", "", "ジュース", "850"))
    x.add_keys("じゅーす")
    app = Program(x, program, work, args=(path,), caption=path)
    app.add("5", False, "100", "pen")
    app.add("12/5", False, "200", "note")
    x.key("ctrl+f")
    app.modal(FIND)
    x.type("じゅーす")
    x.key("Return")
    x.key("Escape")
    app.back_to_main()
    x.key("F2")
    app.answer_message(CONFIRM, "Return")
    app.back_to_main()
    x.key("ctrl+s")
    # The 5th of this month is never after 12/5 of this year; on the same
    # day, the entry posted first stays first.
    wait_for_bytes(path, b"3\r\n"
                   + record("2004/04/01", "", "1000", "お年玉", "1000")
                   + record(fifth, "100", "", "pen", "900")
                   + record(dec5, "200", "", "note", "700"))
    x.key("ctrl+x")
    app.ended()


def ledger_data_file(x, path):
    """Where the program keeps the ledger at path's own data (its hash of the
    full path, as the program names it)."""
    key = os.path.realpath(path)
    name = hashlib.sha256(key.encode("utf-8")).hexdigest()[:32] + ".json"
    return os.path.join(x.data_home(), "pokori", "ledgers", name)


def write_ledger_data(x, path, data):
    target = ledger_data_file(x, path)
    os.makedirs(os.path.dirname(target), mode=0o700, exist_ok=True)
    with open(target, "w", encoding="utf-8") as f:
        json.dump({"ledger": os.path.realpath(path), "data": data}, f, ensure_ascii=False)
    os.chmod(target, 0o600)


def scenario_allowance_and_wallet(x, program, work):
    """A ledger whose monthly allowance (3,000円 on the 1st, 費目 おこづかい)
    fell due this month, opened: 定期の記入 asks, and はい (Enter) posts it,
    dated the 1st. Then 財布の中を数える (Alt+D, W) with three 1,000円 notes, a
    500円 coin and two 100円 coins (3,700円) against a balance of 4,000円:
    the 現金過不足 of 300円 is posted as a payment dated today, the status
    line shows what is left of the month's budget of 5,000円, and the saved
    file's balance of today is what the wallet holds."""
    today = time.localtime()
    first = "%04d/%02d/01" % (today.tm_year, today.tm_mon)
    this_day = "%04d/%02d/%02d" % (today.tm_year, today.tm_mon, today.tm_mday)
    path = os.path.join(work, "allowance.m&m")
    with open(path, "wb") as f:
        f.write(b"1\r\n" + record("2004/04/01", "", "1000", "お年玉", "1000"))
    write_ledger_data(x, path, {
        "repeatedEntries": [{"id": 1, "every": "month", "day": 1, "income": True,
                             "amount": "3000", "category": "おこづかい", "description": "",
                             "from": first}],
        "budget": {"monthly": 5000}})
    status = os.path.join(work, "status.txt")
    app = Program(x, program, work, args=(path,), caption=path, wait_main=False,
                  extra_env={"POKORI_TEST_STATUS_DUMP": status})
    app.answer_message(REPEAT, "Return")
    app.back_to_main()
    x.key("alt+d", "w")
    dialog = app.modal(WALLET)
    # The focus starts on 10,000円札; Tab goes down the notes and coins.
    x.key("Tab", "Tab", "Tab")
    x.type("3")
    x.key("Tab")
    x.type("1")
    x.key("Tab")
    x.type("2")
    x.key("Return")
    # The question has the dialog's title: wait for the dialog to give way.
    wait_until("the question about the difference",
               lambda: x.xdo("getactivewindow", check=False) not in ("", dialog)
               and x.active_name() == WALLET)
    x.key("Return")
    app.back_to_main()
    # The payment is this month's spending: the status line says what is left.
    wait_until("the remaining budget shown",
               lambda: read_text(status) == "今月の残り 4,700円（予算 5,000円）")
    x.key("ctrl+s")
    wait_for_bytes(path, b"3\r\n"
                   + record("2004/04/01", "", "1000", "お年玉", "1000")
                   + record(first, "", "3000", "【おこづかい】", "4000")
                   + record(this_day, "300", "", "現金過不足", "3700"))


def scenario_categories_typed(x, program, work):
    """Three entries typed with a 費目 through the entry dialog: one chosen by
    typing its whole name (Alt+K), one by typing part of it and choosing the
    offer, one a new name. Saved, the file holds each 費目 as 【name】 in
    front of the description, in CP932; 月ごとの集計's 費目別 shows their sums."""
    target = os.path.join(work, "pocket.m&m")
    shown = os.path.join(work, "categories.txt")
    x.add_keys("おこづかいやガチャ")
    app = Program(x, program, work, extra_env={"POKORI_TEST_CATEGORY_DUMP": shown})

    def entry(date, income, amount, detail, category_keys):
        x.key("F1")
        dialog = app.modal(ENTRY)
        x.type(date)
        x.key("alt+i" if income else "alt+o")
        x.click(dialog, *MONEY)
        x.type(amount)
        x.click(dialog, *EXPRESSION)
        x.type(detail)
        category_keys()
        app.back_to_main()

    def whole_name():
        # Alt+K, the name typed whole; the offers are open, none chosen:
        # Enter posts the entry.
        x.key("alt+k", "ctrl+a")
        x.type("おこづかい")
        x.key("Return")

    def part_of_a_name():
        # Tab goes on from 内訳 to the 費目 box; part of a name, the first
        # offer chosen, then Enter posts.
        x.key("Tab")
        x.type("おや")
        x.key("Down", "Return")
        x.key("Return")

    def new_name():
        x.key("alt+k", "ctrl+a")
        x.type("ガチャ")
        x.key("Return")

    entry("2026/12/01", True, "3000", "dec", whole_name)
    entry("2026/12/02", False, "120", "juice", part_of_a_name)
    entry("2026/12/03", False, "300", "capsule", new_name)

    x.key("ctrl+s")
    app.file_dialog(SAVE, target)
    app.caption_is(target)
    wait_for_bytes(target, b"3\r\n"
                   + record("2026/12/01", "", "3000", "【おこづかい】dec", "3000")
                   + record("2026/12/02", "120", "", "【食べもの・おやつ】juice", "2880")
                   + record("2026/12/03", "300", "", "【ガチャ】capsule", "2580"))
    assert "【ガチャ】".encode("cp932") == b"\x81\x79\x83\x4b\x83\x60\x83\x83\x81\x7a"
    # 月ごとの集計's page 費目別 (Alt+K there) shows the three 費目 with their sums.
    x.key("F7")
    x.wait_window(app.proc.pid, MONTHLY)
    x.wait_active(MONTHLY)
    x.key("alt+k")
    wait_until("the 費目 and their sums shown", lambda: read_text(shown) ==
               "費目\t支払\t支払の割合\t入金\t入金の割合\n"
               "おこづかい\t0\t0.0%\t3,000\t100.0%\n"
               "ガチャ\t300\t71.4%\t0\t0.0%\n"
               "食べもの・おやつ\t120\t28.6%\t0\t0.0%\n"
               "合計\t420\t100.0%\t3,000\t100.0%\n", timeout=30)
    x.activate(app.main)
    app.back_to_main()
    x.key("ctrl+x")
    app.ended()


SCENARIOS = {
    "allowance_and_wallet": scenario_allowance_and_wallet,
    "backup_on_replace": scenario_backup_on_replace,
    "categories_typed": scenario_categories_typed,
    "open_cancel_keeps_rows": scenario_open_cancel_keeps_rows,
    "overflow_keeps_dialog": scenario_overflow_keeps_dialog,
    "two_programs": scenario_two_programs,
    "close_box_asks": scenario_close_box_asks,
    "close_key_keeps_rows": scenario_close_key_keeps_rows,
    "file_argument": scenario_file_argument,
    "find_and_delete": scenario_find_and_delete,
    "import_bank_csv": scenario_import_bank_csv,
    "import_yucho_csv": scenario_import_yucho_csv,
    "monthly_totals": scenario_monthly_totals,
    "new_ledger": scenario_new_ledger,
    "recovery_after_kill": scenario_recovery_after_kill,
    "recovery_declined": scenario_recovery_declined,
    "edit_fixture": scenario_edit_fixture,
    "empty_refusals": scenario_empty_refusals,
    "exit_cancel": scenario_exit_cancel,
    "short_date_and_kana_find": scenario_short_date_and_kana_find,
    "short_file": scenario_short_file,
    "undo_block_delete": scenario_undo_block_delete,
}


def run(name, program, shots, lang):
    with XSession(lang=lang) as x:
        work = os.path.join(x.tmp.name, "work")
        os.makedirs(work)
        try:
            SCENARIOS[name](x, program, work)
        except Exception:
            if shots:
                os.makedirs(shots, exist_ok=True)
                x.screenshot(os.path.join(shots, "failed-%s-%s.png" % (name, lang)))
            for proc in x.apps:
                if proc.poll() is None:
                    sys.stderr.write("program %d still running\n" % proc.pid)
                    proc.kill()
                    proc.wait(timeout=5)
                else:
                    sys.stderr.write("program %d ended with %s\n" % (proc.pid, proc.returncode))
                if proc.stdout:
                    sys.stderr.write(proc.stdout.read().decode(errors="replace"))
            raise


def main():
    # The checks are assert statements, which python -O (or PYTHONOPTIMIZE)
    # would leave out: every scenario would pass.
    if not __debug__:
        sys.stderr.write("scenarios.py: run without -O and PYTHONOPTIMIZE\n")
        return 2
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--scenario", action="append", choices=sorted(SCENARIOS))
    parser.add_argument("--repeat", type=int, default=1)
    parser.add_argument("--shots", help="folder for a screenshot when a scenario fails")
    parser.add_argument("--lang", default="ja_JP.UTF-8",
                        help="the locale the program runs under (LANG and LC_ALL)")
    args = parser.parse_args()
    names = args.scenario or sorted(SCENARIOS)
    failures = 0
    for i in range(args.repeat):
        for name in names:
            start = time.monotonic()
            try:
                run(name, os.path.abspath(args.program), args.shots, args.lang)
                print("PASS %s (%.1f s)" % (name, time.monotonic() - start), flush=True)
            except (E2EError, AssertionError, Exception):
                failures += 1
                print("FAIL %s (run %d)" % (name, i + 1), flush=True)
                traceback.print_exc()
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

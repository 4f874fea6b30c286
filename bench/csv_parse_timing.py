#!/usr/bin/env python3
"""Times Python's own CSV readers on one file, for bench_csv_parse.

Started once with the CSV file's path, so that the interpreter's start and
the imports are outside every figure. Prints "ready csv pandas" (pandas left
out when it cannot be imported), then answers each line read from stdin,
"csv" or "pandas", with the milliseconds one full read of the file took and
the number of data rows it gave; "quit" ends it.

csv: the file opened as text (UTF-8 with its BOM taken off) and every record
split into its fields by the csv module, as a program that reads a bank's
statement would. pandas: pandas.read_csv of the same file into a DataFrame,
its number columns typed, with the C parser.
"""
import csv
import sys
import time

try:
    import pandas
except ImportError:
    pandas = None


def read_with_csv(path):
    with open(path, encoding="utf-8-sig", newline="") as f:
        rows = list(csv.reader(f))
    return len(rows) - 1


def read_with_pandas(path):
    return len(pandas.read_csv(path, encoding="utf-8-sig"))


def main():
    path = sys.argv[1]
    readers = {"csv": read_with_csv}
    if pandas is not None:
        readers["pandas"] = read_with_pandas
    print("ready " + " ".join(readers), flush=True)
    for line in sys.stdin:
        what = line.strip()
        if what == "quit":
            break
        reader = readers.get(what)
        if reader is None:
            print("unknown", flush=True)
            continue
        start = time.perf_counter()
        rows = reader(path)
        elapsed = (time.perf_counter() - start) * 1000.0
        print(f"{elapsed:.4f} {rows}", flush=True)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Reads a CSV file with Python's csv module and prints its rows as JSON.

Usage: csv_cells.py FILE ENCODING   (ENCODING as Python names it: utf-8-sig, cp932)
The output is ASCII-only JSON, a list of rows, each a list of cell texts.
"""
import csv
import json
import sys

with open(sys.argv[1], encoding=sys.argv[2], newline="") as f:
    rows = list(csv.reader(f, strict=True))
json.dump(rows, sys.stdout, ensure_ascii=True)

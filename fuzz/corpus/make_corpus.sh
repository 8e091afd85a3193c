#!/usr/bin/env bash
# Makes the seed corpus of each fuzzer (fuzz/corpus/<target>/) from the test fixtures; those of
# the importers come from make_importer_corpus.py. The DBF fuzzer's inputs start with two bytes
# (little-endian) giving the table's length, then the table and its memo file.
set -euo pipefail
cd "$(dirname "$0")"
fx=../../tests/fixtures/exchange
rm -rf fuzz_csv fuzz_dbf fuzz_rtf fuzz_xls fuzz_xlsx
mkdir -p fuzz_csv fuzz_dbf fuzz_rtf fuzz_xls fuzz_xlsx
cp "$fx"/sheet-*.csv "$fx"/export-golden.csv fuzz_csv/
cp "$fx"/remark.rtf fuzz_rtf/
cp "$fx"/sheet.xls "$fx"/lo-formats.xls "$fx"/damaged/looping-chain.xls fuzz_xls/
cp "$fx"/sheet.xlsx "$fx"/sheet-shared.xlsx "$fx"/lo-formats.xlsx fuzz_xlsx/
with_memo() { # table memo out
  python3 - "$1" "$2" "$3" <<'PY'
import sys
table = open(sys.argv[1], 'rb').read()
memo = open(sys.argv[2], 'rb').read() if sys.argv[2] else b''
open(sys.argv[3], 'wb').write(len(table).to_bytes(2, 'little') + table + memo)
PY
}
with_memo "$fx"/Student.dbf "$fx"/Student.DBT fuzz_dbf/student-with-memo
with_memo "$fx"/longchar.dbf "" fuzz_dbf/longchar
with_memo "$fx"/wrongcount.dbf "" fuzz_dbf/wrongcount
# The importers' seeds.
./make_importer_corpus.py

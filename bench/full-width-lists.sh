#!/usr/bin/env bash
# The full-width 20,000-line registration-system list of bench_list_reading as openpyxl and as
# LibreOffice save it, each read by the benchmark (peak memory and times). Needs python3-openpyxl
# and LibreOffice. Usage: bash bench/full-width-lists.sh [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bench="${1:-$here/../build}/bench/bench_list_reading"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in" "$work/out"
"$bench" --write "$work/in/libreoffice.xlsx"
/usr/bin/python3 - "$work/in/libreoffice.xlsx" "$work/out/openpyxl.xlsx" <<'PY'
import sys
import openpyxl
openpyxl.load_workbook(sys.argv[1]).save(sys.argv[2])
PY
soffice -env:UserInstallation="file://$work/profile" --headless --norestore \
  --convert-to "xlsx:Calc MS Excel 2007 XML" --outdir "$work/out" "$work/in/libreoffice.xlsx" >/dev/null 2>&1
for f in "$work/out/openpyxl.xlsx" "$work/out/libreoffice.xlsx"; do
  "$bench" --list "$f"
done

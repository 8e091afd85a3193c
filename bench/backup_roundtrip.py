#!/usr/bin/env python3
"""Compares a school's database with what its backups hold, for checking two builds of the backup.

  backup_roundtrip.py digest F0000.db            one line per table: its name and a digest of its
                                                 schema, indexes, triggers, counter and every value
                                                 (storage class and exact bytes), row by row
  backup_roundtrip.py archive Zorv_....zip       the same for the database that the archive's scripts
                                                 make when SQLite alone runs them on an empty file
                                                 (Python's zip reader checks each member's CRC)
  backup_roundtrip.py compare A B                digests of A and B (each a database or an archive),
                                                 the tables that differ; exit status 1 when any does

The table "login" is never backed up and is left out. Used with bench_backup:

  bench_backup --only backup 1 DIR               makes the school DIR/F0000.db and a backup of it
  backup_roundtrip.py compare DIR/F0000.db DIR/Backup/Zorv_*.zip
  cp DIR/F0000.db before.db; bench_backup --only restore 1 DIR
  backup_roundtrip.py compare before.db DIR/F0000.db
"""
import hashlib
import os
import sqlite3
import sys
import tempfile
import zipfile


def value_bytes(v):
    if v is None:
        return b"N"
    if isinstance(v, int):
        return b"I" + str(v).encode()
    if isinstance(v, float):
        return b"R" + v.hex().encode()
    if isinstance(v, bytes):
        return b"B" + v
    return b"T" + v.encode("utf-8", "surrogatepass")


def digest_connection(con):
    con.text_factory = bytes
    out = {}
    master = con.execute("SELECT type, name, tbl_name, sql FROM sqlite_master").fetchall()
    tables = sorted(n.decode() for t, n, _, _ in master if t == b"table")
    has_sequence = "sqlite_sequence" in tables
    for table in tables:
        if table.startswith("sqlite_") or table.lower() == "login":
            continue
        h = hashlib.sha256()
        for t, n, tbl, sql in sorted(master, key=lambda r: (r[0], r[1])):
            if tbl.decode().lower() == table.lower() and sql is not None:
                h.update(t + b"\0" + n + b"\0" + sql + b"\0")
        if has_sequence:
            for (seq,) in con.execute("SELECT seq FROM sqlite_sequence WHERE name = ?", (table,)):
                h.update(b"seq" + value_bytes(seq))
        quoted = '"' + table.replace('"', '""') + '"'
        # Every value with its storage class: typeof() tells a real from an integer of equal value.
        columns = [r[1].decode() for r in con.execute("SELECT * FROM pragma_table_xinfo(?)", (table,))]
        select = ", ".join('typeof("%s"), "%s"' % (c.replace('"', '""'), c.replace('"', '""')) for c in columns)
        rows = 0
        for row in con.execute("SELECT %s FROM %s ORDER BY rowid" % (select, quoted)):
            for i in range(0, len(row), 2):
                kind, v = row[i], row[i + 1]
                h.update(kind + b":" + value_bytes(v) + b"|")
            h.update(b"\n")
            rows += 1
        out[table] = "%s %d" % (h.hexdigest()[:16], rows)
    return out


def digest_database(path):
    con = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
    try:
        return digest_connection(con)
    finally:
        con.close()


def digest_archive(path):
    with tempfile.TemporaryDirectory() as tmp:
        db = os.path.join(tmp, "restored.db")
        con = sqlite3.connect(db, isolation_level=None)
        with zipfile.ZipFile(path) as z:
            for name in z.namelist():
                script = z.read(name).decode("utf-8", "surrogateescape")
                con.executescript("BEGIN;\n" + script + "\nCOMMIT;")
        try:
            return digest_connection(con)
        finally:
            con.close()


def digest(path):
    return digest_archive(path) if zipfile.is_zipfile(path) else digest_database(path)


def main(argv):
    if len(argv) == 3 and argv[1] in ("digest", "archive"):
        d = digest_archive(argv[2]) if argv[1] == "archive" else digest_database(argv[2])
        for table in sorted(d):
            print(table, d[table])
        return 0
    if len(argv) == 4 and argv[1] == "compare":
        a, b = digest(argv[2]), digest(argv[3])
        differ = sorted(t for t in set(a) | set(b) if a.get(t) != b.get(t))
        for t in differ:
            print("differs: %s (%s against %s)" % (t, a.get(t, "missing"), b.get(t, "missing")))
        print("%d tables, %d differ" % (len(set(a) | set(b)), len(differ)))
        return 1 if differ else 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/python3
"""Makes the seeds of the importers' fuzzers (fuzz/corpus/<target>/) from the test fixtures and
from small files written here. Each seed starts with the bytes the fuzzer reads its choices
from (see the comment at the top of fuzz/<target>.cpp)."""
import csv
import io
import os
import shutil

import openpyxl

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, '..', '..', 'tests', 'fixtures', 'exchange')


def fresh(target):
    folder = os.path.join(HERE, target)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    return folder


def csv_bytes(rows, bom=True):
    out = io.StringIO()
    csv.writer(out, lineterminator='\r\n').writerows(rows)
    return (b'\xef\xbb\xbf' if bom else b'') + out.getvalue().encode('utf-8')


def class_import():
    # first byte: 0 score, 1 School MIS results, 2 particulars, 3 O-NET, 4 MIS write-back;
    # second byte: level (0 A, 1 B, 2 C) + 3 * option.
    folder = fresh('fuzz_class_import')
    number = 'เลขประจำตัวนักเรียน'
    seeds = {
        'score-a': (0, 0, [[number, 'ท11101', 'ค11201'], ['01231', '3', '2.5'], ['01232', '85', 'ร'], ['09999', '1', '']]),
        'score-b-midterm': (0, 1 + 3 * 2, [[number, 'ท21101'], ['01231', '15'], ['1232', 'x']]),
        'mis-results-a': (1, 0, [['ลำดับ', 'รหัสนักเรียน', 'ท11101'], ['1', "'01231", '4'], ['2', "'01232", '1.5']]),
        'particulars-b': (2, 1, [[number, 'ชื่อ', 'ชื่อสกุล', 'FNAME', 'IDCODE'],
                                 ['01231', 'สมชาย', 'ใจดี', 'สมชาย', '1100000000001'],
                                 ['05555', 'ใหม่', 'มา', 'ใหม่', '']]),
        'particulars-c': (2, 2, [[number, 'LNAME', 'BIRTHDAY'], ['01232', 'ดีมาก', '5 ม.ค. 2555']]),
    }
    # O-NET: eight heading lines, then the layout's rows (identity number in column 3).
    onet = [['หัว %d' % i] for i in range(1, 9)]
    onet += [['1', '', '1100000000001', 'ก ข', '45.5', '30', '20.25', '50', '61', '', '', '', '', '', '0.5'],
             ['2', '', '1100000000002', 'ค ง', '10', '', '', '', '', '', '', '', '', '', 'x'],
             ['3', '', '', '', '99']]
    for option in range(4):
        seeds['onet-b-%d' % option] = (3, 1 + 3 * option, onet)
    seeds['onet-c-1'] = (3, 2 + 3, onet)
    mis = [['ลำดับ', 'ชั้น', 'รหัส', 'ชื่อ', 'สกุล', 'ท11101', 'ค11201', 'ก11901'],
           ['1', 'ป.1', ' 01231 ', 'ก', 'ข', '', '', ''],
           ['2', 'ป.1', ' 01232 ', 'ค', 'ง', '', '"', '']]
    seeds['mis-writeback-a'] = (4, 0, mis)
    seeds['mis-writeback-b'] = (4, 1, [row[:5] + ['ท21101', 'ค21201'] for row in mis])
    for name, (which, level, rows) in seeds.items():
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(bytes([which, level]) + csv_bytes(rows))


def student_list():
    # first byte: bit 0 the Data Center's list, bit 1 the rest is CSV text rather than a
    # workbook; second byte: bits 0-1 the options, the rest the class moved (ป.1, ม.1, ม.4).
    folder = fresh('fuzz_student_list')
    lists = os.path.join(FIXTURES, 'lists')
    classes = ['ป.1', 'ม.1', 'ม.4']
    # One workbook of each list and the other list's awkward lines as text: each input stages a
    # whole list, so a few seeds keep the short run short.
    for name, kind, cls, text in [('regis.xlsx', 0, 'ม.1', False), ('datacenter.xlsx', 1, 'ป.1', False),
                                  ('regis-edges.xlsx', 0, 'ม.4', True), ('datacenter-edges.xlsx', 1, 'ม.1', True)]:
        path = os.path.join(lists, name)
        choice = classes.index(cls) << 2 | 2
        if not text:
            with open(path, 'rb') as f:
                book = f.read()
            with open(os.path.join(folder, name), 'wb') as f:
                f.write(bytes([kind, choice]) + book)
            continue
        sheet = openpyxl.load_workbook(path).active
        rows = [['' if v is None else str(v) for v in row] for row in sheet.iter_rows(values_only=True)]
        with open(os.path.join(folder, name.replace('.xlsx', '.csv')), 'wb') as f:
            f.write(bytes([kind | 2, choice | 1]) + csv_bytes(rows))


def older_import():
    # first byte: level - 1 + 3 * table step (bit 7: text re-decoded); then the table's length
    # (two bytes, little-endian), the table and its memo file.
    folder = fresh('fuzz_older_import')
    root = os.path.join(FIXTURES, 'older', 'Morwen', 'E0000')
    for level, step, table in [(1, 0, '2563/Std_1/Student'), (1, 2, '2563/Std_1/Edu_O_NET'), (1, 4, '2563/Std_1/Edu_00'),
                               (1, 5, '2563/Std_1/Edu_1A'), (1, 11, '2563/Std_1/Edu_1B'), (1, 18, '2563/Std_1/Edu_1C'),
                               (2, 0, '2564/Std_2/Student'), (2, 5, '2564/Std_2/Edu_1A')]:
        with open(os.path.join(root, table + '.dbf'), 'rb') as f:
            dbf = f.read()
        memo = b''
        if os.path.exists(os.path.join(root, table + '.dbt')):
            with open(os.path.join(root, table + '.dbt'), 'rb') as f:
                memo = f.read()
        name = '%d-%s' % (level, os.path.basename(table))
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(bytes([level - 1 + 3 * step]) + len(dbf).to_bytes(2, 'little') + dbf + memo)


class_import()
student_list()
older_import()

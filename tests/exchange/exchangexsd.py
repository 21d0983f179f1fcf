#!/usr/bin/env python3
"""Writes the XML schema (XSD) of the program's exchange files from a database's catalogue.

    exchangexsd.py --database velnor5.fdb --out exchange.xsd [--isql isql-fb] [fixture.sql ...]

The database is copied into a temporary folder and opened there with embedded isql; the
CREATE TABLE statements of the fixture scripts run on the copy for the tables it lacks (tables
that no schema script makes, such as the older test tables). Then:

- every table row element gets one required attribute per column of the table, typed from the
  column: integers, decimals, floats, dates, times, timestamps, booleans, and texts no longer than
  the column; an empty value stands for NULL, so a nullable column also takes the empty text;
- the structure is the exchange format's: the four roots with "DBVersion", the content block
  (chords with their contexts, voicings, symbols and the school's names of them), drill options
  with their solfege rows, chord symbols and time-signature groupings, syllabi with solfege rows,
  countries, levels and level tables (the tables keyed by LEVEL_DEF_NUM whose names begin L_, M_
  or A_), courses with entries, entry drills, entry questions and time slots, older tests, classes
  and users with their class, edition and instrument rows;
- every table's primary key is unique within a document: each row is written once.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

XS = "http://www.w3.org/2001/XMLSchema"
ROOTS = ("VelnorSyllabus", "VelnorCourse", "VelnorTest", "VelnorTransfer")
CATALOGUE = ("C_SCALE", "C_CHORD", "C_CONCEPT", "C_TERM")
ROW_CHILDREN = {
    "C_SCALE": ["C_SCALE_HOMEKEYS"],
    "C_CHORD": ["C_CHORD_CONTEXT_L", "C_CHORD_VOICING", "C_CHORD_SYMBOL", "C_CHORD_USER"],
    "G_DRILL_OPTIONS": ["G_DRILL_SOLFEGE", "G_DRILL_CHORD_SYMBOL", "G_DRILL_TIME_SIG_GROUPING"],
    "G_COURSE": ["G_COURSE_ENTRY", "G_COURSE_ENTRY_DRILL", "G_COURSE_ENTRY_QUESTION", "G_COURSE_TIMESLOT"],
    "G_TEST": ["G_TESTENTRIES", "G_TESTCLASS"],
}
GROUPS = {"CLASSES": ["G_CLASS", "G_CLASS_SYLLABUS"],
          "USERS": ["G_USER", "G_USER_CLASS", "G_USER_APP", "G_USER_INSTRUMENT_KEY_RANGE"]}
PLAIN_ROWS = ["C_CHORDSCALE_RELATION", "G_DRILL_SOLFEGE", "G_SYLLABUS_COUNTRY", "G_LEVEL"]

CATALOGUE_SQL = """SET HEADING OFF;
SELECT 'COL|' || TRIM(RF.RDB$RELATION_NAME) || '|' || TRIM(RF.RDB$FIELD_NAME) || '|' || F.RDB$FIELD_TYPE
       || '|' || COALESCE(F.RDB$FIELD_SUB_TYPE, 0) || '|' || COALESCE(F.RDB$FIELD_SCALE, 0)
       || '|' || COALESCE(F.RDB$CHARACTER_LENGTH, 0) || '|' || COALESCE(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0)
FROM RDB$RELATION_FIELDS RF
JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE
JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME
WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL
ORDER BY RF.RDB$RELATION_NAME, RF.RDB$FIELD_POSITION;
SELECT 'KEY|' || TRIM(RC.RDB$RELATION_NAME) || '|' || TRIM(S.RDB$FIELD_NAME)
FROM RDB$RELATION_CONSTRAINTS RC JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME
WHERE RC.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'
ORDER BY RC.RDB$RELATION_NAME, S.RDB$FIELD_POSITION;
"""


def run_isql(isql, database, lock_dir, script):
    env = dict(os.environ, FIREBIRD_LOCK=lock_dir)
    done = subprocess.run([isql, "-q", "-bail", "-u", "SYSDBA", database], input=script, env=env,
                          capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit("isql failed:\n" + done.stdout + done.stderr)
    return done.stdout


def read_catalogue(isql, database, lock_dir, before=""):
    """Columns and primary keys of every table, after running the statements given first."""
    columns, keys = {}, {}
    for line in run_isql(isql, database, lock_dir, before + CATALOGUE_SQL).splitlines():
        parts = line.strip().split("|")
        if parts[0] == "COL" and len(parts) == 8:
            table, name = parts[1], parts[2]
            ftype, subtype, scale, length, notnull = (int(p) for p in parts[3:])
            columns.setdefault(table, []).append((name, ftype, subtype, scale, length, notnull == 1))
        elif parts[0] == "KEY" and len(parts) == 3:
            keys.setdefault(parts[1], []).append(parts[2])
    return columns, keys


def fixture_tables(paths):
    """(table, statement) of every CREATE TABLE of the fixture scripts, comments removed."""
    found = []
    for path in paths:
        with open(path, encoding="utf-8") as f:
            text = re.sub(r"/\*.*?\*/", "", f.read(), flags=re.S)
        for statement in text.split(";"):
            m = re.match(r"\s*CREATE\s+TABLE\s+([A-Z0-9_$]+)", statement, re.I)
            if m:
                found.append((m.group(1).upper(), statement.strip()))
    return found


# Simple types by column; "Null" variants also take the empty text.
def column_type(ftype, subtype, scale, length, notnull, simple_types):
    if ftype in (7, 8, 16) and scale < 0:
        base = "xs:decimal"
    elif ftype in (7, 8, 16):
        base = "xs:integer"
    elif ftype in (10, 27):
        base = "xs:double"
    elif ftype == 12:
        base = "xs:date"
    elif ftype == 13:
        base = "xs:time"
    elif ftype == 35:
        base = "xs:dateTime"
    elif ftype == 23:
        base = "xs:boolean"
    elif ftype in (14, 37) and length > 0:
        name = "text%d" % length
        simple_types.setdefault(name, ("text", length))
        return name
    else:
        return "xs:string"
    if notnull:
        return base
    name = base.split(":")[1] + "OrNull"
    simple_types.setdefault(name, ("union", base))
    return name


def xs(parent, tag, **attrs):
    return ET.SubElement(parent, "{%s}%s" % (XS, tag), {k.rstrip("_"): str(v) for k, v in attrs.items()})


def element(parent, name, type_name, many=True):
    if many:
        return xs(parent, "element", name=name, type=type_name, minOccurs=0, maxOccurs="unbounded")
    return xs(parent, "element", name=name, type=type_name)


def build_schema(columns, keys):
    level_tables = sorted(t for t, cols in columns.items()
                          if t[:2] in ("L_", "M_", "A_") and any(c[0] == "LEVEL_DEF_NUM" for c in cols))
    row_tables = set(CATALOGUE) | set(PLAIN_ROWS) | set(level_tables) | {"G_SYLLABUS"}
    for parent, children in list(ROW_CHILDREN.items()) + list(GROUPS.items()):
        row_tables.update(children)
        if parent not in GROUPS:
            row_tables.add(parent)
    missing = sorted(t for t in row_tables if t not in columns)
    if missing:
        sys.exit("tables missing from the database: " + ", ".join(missing))

    ET.register_namespace("xs", XS)
    schema = ET.Element("{%s}schema" % XS)
    simple_types = {}
    complex_types = []

    def row_type(table, content=None):
        """Complex type "<table>.row": the table's columns as required attributes."""
        ct = ET.Element("{%s}complexType" % XS, name=table + ".row")
        if content is not None:
            ct.append(content)
        for name, ftype, subtype, scale, length, notnull in columns[table]:
            xs(ct, "attribute", name=name, type=column_type(ftype, subtype, scale, length, notnull, simple_types),
               use="required")
        complex_types.append(ct)

    def sequence_of(*tables):
        seq = ET.Element("{%s}sequence" % XS)
        for t in tables:
            element(seq, t, t + ".row")
        return seq

    for table in sorted(row_tables):
        if table in ROW_CHILDREN:
            row_type(table, sequence_of(*ROW_CHILDREN[table]))
        elif table == "G_SYLLABUS":
            seq = sequence_of("G_DRILL_SOLFEGE", "G_SYLLABUS_COUNTRY", "G_LEVEL")
            choice = xs(seq, "choice", minOccurs=0, maxOccurs="unbounded")
            for t in level_tables:
                element(choice, t, t + ".row", many=False)
            row_type(table, seq)
        else:
            row_type(table)
    for group, tables in GROUPS.items():
        ct = ET.Element("{%s}complexType" % XS, name=group + ".group")
        ct.append(sequence_of(*tables))
        complex_types.append(ct)

    # Content block: catalogue rows in collection order, then the chord-scale relations.
    content = ET.Element("{%s}group" % XS, name="content")
    seq = xs(content, "sequence")
    choice = xs(seq, "choice", minOccurs=0, maxOccurs="unbounded")
    for t in CATALOGUE:
        element(choice, t, t + ".row", many=False)
    element(seq, "C_CHORDSCALE_RELATION", "C_CHORDSCALE_RELATION.row")

    def document_type(name, build):
        ct = ET.Element("{%s}complexType" % XS, name=name)
        seq = xs(ct, "sequence")
        xs(seq, "group", ref="content")
        build(seq)
        xs(ct, "attribute", name="DBVersion", type="xs:integer", use="required")
        complex_types.append(ct)

    def syllabus_document(seq):
        xs(seq, "element", name="G_DRILL_OPTIONS", type="G_DRILL_OPTIONS.row", minOccurs=0)
        xs(seq, "element", name="G_SYLLABUS", type="G_SYLLABUS.row", minOccurs=0)

    def course_document(seq):
        choice = xs(seq, "choice", minOccurs=0, maxOccurs="unbounded")
        for t in ("G_DRILL_OPTIONS", "G_SYLLABUS", "G_COURSE"):
            element(choice, t, t + ".row", many=False)

    def transfer_document(seq):
        element(seq, "CLASSES", "CLASSES.group", many=False)
        element(seq, "G_DRILL_OPTIONS", "G_DRILL_OPTIONS.row")
        element(seq, "USERS", "USERS.group", many=False)
        choice = xs(seq, "choice", minOccurs=0, maxOccurs="unbounded")
        for t in ("G_DRILL_OPTIONS", "G_SYLLABUS", "G_TEST"):
            element(choice, t, t + ".row", many=False)

    document_type("syllabusDocument", syllabus_document)
    document_type("courseDocument", course_document)
    document_type("transferDocument", transfer_document)

    for root, type_name in zip(ROOTS, ("syllabusDocument", "courseDocument", "courseDocument", "transferDocument")):
        el = xs(schema, "element", name=root, type=type_name)
        for table in sorted(row_tables):
            if table not in keys:
                continue
            unique = xs(el, "unique", name="%s.%s" % (root, table))
            xs(unique, "selector", xpath=".//" + table)
            for column in keys[table]:
                xs(unique, "field", xpath="@" + column)

    for name in sorted(simple_types):
        kind, arg = simple_types[name]
        st = xs(schema, "simpleType", name=name)
        if kind == "text":
            restriction = xs(st, "restriction", base="xs:string")
            xs(restriction, "maxLength", value=arg)
        else:
            xs(st, "union", memberTypes=arg + " empty")
    empty = xs(schema, "simpleType", name="empty")
    xs(xs(empty, "restriction", base="xs:string"), "length", value=0)
    schema.append(content)
    for ct in complex_types:
        schema.append(ct)
    return schema


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--database", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--isql", default="isql-fb")
    parser.add_argument("fixtures", nargs="*")
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as work:
        database = os.path.join(work, "copy.fdb")
        lock_dir = os.path.join(work, "lock")
        os.mkdir(lock_dir)
        shutil.copyfile(args.database, database)
        columns, keys = read_catalogue(args.isql, database, lock_dir)
        creates = [s for t, s in fixture_tables(args.fixtures) if t not in columns]
        if creates:
            columns, keys = read_catalogue(args.isql, database, lock_dir, ";\n".join(creates) + ";\nCOMMIT;\n")

    schema = build_schema(columns, keys)
    ET.indent(schema, space=" ")
    text = ET.tostring(schema, encoding="unicode")
    with open(args.out, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n' + text + "\n")


if __name__ == "__main__":
    main()

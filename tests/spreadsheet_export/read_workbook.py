#!/usr/bin/env python3
"""Prints what an .xlsx workbook holds, one tab-separated record a line, read
with readers of its own (openpyxl for the cells, the package's XML for the
charts), so the tests check the workbook as another program sees it.

    read_workbook.py FILE [--charts-only]

Records:
    order   NAME,NAME,...                      sheets in the workbook's order
    active  NAME                               the sheet shown on opening
    freeze  SHEET  CELL                        top-left cell below the frozen panes
    width   SHEET  COLUMN  WIDTH
    cell    SHEET  COORD  TYPE  VALUE  FORMAT  TYPE: n number, d date-time, s text, f formula
    chart   SHEET  KIND  TITLE  X-AXIS-NAME  Y-AXIS-NAME  a cell reference, or "text:" and the text
    series  SHEET  NAME-REF  X-REF  Y-REF  VALUE-AXIS    VALUE-AXIS: where its group's value axis stands (l, r)
    axis    SHEET  POSITION  DELETED  TITLE  MIN  MAX      every value axis, in the chart's order
    xrange  SHEET  MIN  MAX                    the time axis' fixed ends as date-times
    blanks  SHEET  MODE                        what an empty cell is: gap (no point, the line breaks), zero, span
"""

import datetime

import posixpath
import sys
import xml.etree.ElementTree as ET
import zipfile

NS = {
    "m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main",
    "r": "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
    "rel": "http://schemas.openxmlformats.org/package/2006/relationships",
    "c": "http://schemas.openxmlformats.org/drawingml/2006/chart",
    "a": "http://schemas.openxmlformats.org/drawingml/2006/main",
}
R_ID = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}id"


def escape(text):
    return str(text).replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n").replace("\r", "\\r")


def out(*fields):
    print("\t".join(escape(f) for f in fields))


def rels(z, part):
    folder, name = posixpath.split(part)
    path = posixpath.join(folder, "_rels", name + ".rels")
    if path not in z.namelist():
        return {}
    root = ET.fromstring(z.read(path))
    return {r.get("Id"): posixpath.normpath(posixpath.join(folder, r.get("Target")))
            for r in root.findall("rel:Relationship", NS)}


def formula(element, path):
    if element is None:
        return ""
    f = element.find(path, NS)
    return f.text if f is not None else ""


def serial_time(days):
    moment = datetime.datetime(1899, 12, 30) + datetime.timedelta(days=days)
    return (moment + datetime.timedelta(microseconds=500000)).replace(microsecond=0).isoformat()


def title(element):
    """A title's cell reference, or its text written as "text:..."."""
    if element is None:
        return ""
    reference = formula(element, "c:title/c:tx/c:strRef/c:f")
    if reference:
        return reference
    texts = element.findall("c:title/c:tx/c:rich//a:t", NS)
    return "text:" + "".join(t.text or "" for t in texts) if texts else ""


def charts(z):
    workbook = ET.fromstring(z.read("xl/workbook.xml"))
    targets = rels(z, "xl/workbook.xml")
    names = []
    for sheet in workbook.findall("m:sheets/m:sheet", NS):
        names.append(sheet.get("name"))
        part = targets[sheet.get(R_ID)]
        if "/chartsheets/" not in part:
            continue
        drawing = ET.fromstring(z.read(part)).find("m:drawing", NS)
        drawing_part = rels(z, part)[drawing.get(R_ID)]
        for chart_part in rels(z, drawing_part).values():
            plot = ET.fromstring(z.read(chart_part)).find("c:chart", NS)
            area = plot.find("c:plotArea", NS)
            kind = area[1].tag.split("}")[1] if len(area) > 1 else ""
            axes = area.findall("c:valAx", NS) + area.findall("c:dateAx", NS) + area.findall("c:catAx", NS)
            axis_names = [title(a) for a in axes]
            out("chart", sheet.get("name"), kind, title(plot), *axis_names[:2])
            # Without the element, spreadsheet programs leave a gap; with it,
            # its value (zero when it has none).
            blanks = plot.find("c:dispBlanksAs", NS)
            out("blanks", sheet.get("name"), "gap" if blanks is None else blanks.get("val", "zero"))
            x_axis = area.find("c:valAx", NS)
            ends = [x_axis.find("c:scaling/c:%s" % end, NS) if x_axis is not None else None for end in ("min", "max")]
            if all(e is not None for e in ends):
                out("xrange", sheet.get("name"), *(serial_time(float(e.get("val"))) for e in ends))
            by_id = {a.find("c:axId", NS).get("val"): a for a in axes}
            for group in area:
                ids = [i.get("val") for i in group.findall("c:axId", NS)]
                positions = [by_id[i].find("c:axPos", NS).get("val") for i in ids if i in by_id]
                value_axis = next((p for p in positions if p in ("l", "r")), "")
                for series in group.findall("c:ser", NS):
                    x = formula(series, "c:xVal/c:numRef/c:f") or formula(series, "c:cat/c:numRef/c:f")
                    y = formula(series, "c:yVal/c:numRef/c:f") or formula(series, "c:val/c:numRef/c:f")
                    out("series", sheet.get("name"), formula(series, "c:tx/c:strRef/c:f"), x, y, value_axis)
            for a in area.findall("c:valAx", NS):
                deleted = a.find("c:delete", NS)
                scale = [a.find("c:scaling/c:%s" % end, NS) for end in ("min", "max")]
                out("axis", sheet.get("name"), a.find("c:axPos", NS).get("val"),
                    deleted.get("val") if deleted is not None else "0", title(a),
                    *(e.get("val") if e is not None else "" for e in scale))
    out("order", ",".join(names))


def cells(path):
    import openpyxl

    book = openpyxl.load_workbook(path)
    out("active", book.active.title)
    for sheet in book.worksheets:
        if sheet.freeze_panes:
            out("freeze", sheet.title, sheet.freeze_panes)
        for letter, dimension in sorted(sheet.column_dimensions.items()):
            if dimension.width:
                out("width", sheet.title, letter, dimension.width)
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is None:
                    continue
                kind = cell.data_type
                value = cell.value
                if kind == "d" or hasattr(value, "isoformat"):
                    kind, value = "d", value.isoformat()
                elif kind == "n":
                    value = repr(float(value))
                out("cell", sheet.title, cell.coordinate, kind, value, cell.number_format)


def main():
    path = sys.argv[1]
    with zipfile.ZipFile(path) as z:
        charts(z)
    if "--charts-only" not in sys.argv:
        cells(path)


main()

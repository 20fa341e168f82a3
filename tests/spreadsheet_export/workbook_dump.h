#pragma once
// A produced workbook as an independent reader sees it: read_workbook.py (openpyxl
// for the cells, the package's own XML for the charts) run from the test, its
// records gathered here.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

struct WorkbookDump {
    struct Cell {
        std::string Type; // n number, d date-time, s text, f formula
        std::string Value;
        std::string Format;
    };
    struct ChartSeries {
        std::string Name;
        std::string X;
        std::string Y;
        std::string ValueAxis; // where the value axis it is drawn against stands: "l" or "r"
    };
    struct Axis {
        std::string Position; // "b", "l", "r"
        bool Deleted;
        std::string Title;
        std::string Min; // the fixed ends, empty when automatic
        std::string Max;
    };
    struct Chart {
        std::string Kind;
        std::string Title;
        std::vector<std::string> AxisNames;
        std::vector<ChartSeries> Series;
        std::vector<Axis> Axes; // the value axes in the chart's order
        std::string TimeFrom; // the time axis' fixed ends, empty when it has none
        std::string TimeTo;
        std::string Blanks; // what an empty cell is: "gap" (the line breaks there), "zero" or "span"
    };

    std::vector<std::string> Order;
    std::string Active;
    std::map<std::string, std::string> Freeze;           // sheet -> first cell below the panes
    std::map<std::string, double> Widths;                // column letter of "Data" -> width
    std::map<std::string, Cell> Cells;                   // coordinate on "Data" -> cell
    std::map<std::string, Chart> Charts;                 // chart sheet -> its chart
    std::vector<std::string> OtherSheetCells;            // cells anywhere else

    bool Has(const std::string& coordinate) const { return Cells.count(coordinate) > 0; }
    const Cell& At(const std::string& coordinate) const
    {
        static const Cell kEmpty{"empty", "", ""};
        const auto it = Cells.find(coordinate);
        return it == Cells.end() ? kEmpty : it->second;
    }
};

namespace workbook_dump_detail {

inline std::vector<std::string> SplitRecord(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\t') {
            fields.push_back(field);
            field.clear();
        } else if (c == '\\' && i + 1 < line.size()) {
            const char next = line[++i];
            field += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
        } else {
            field += c;
        }
    }
    fields.push_back(field);
    return fields;
}

inline std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

} // namespace workbook_dump_detail

// Reads the workbook; chartsOnly skips the cells (fast for long files).
inline WorkbookDump ReadWorkbook(const std::filesystem::path& path, bool chartsOnly = false)
{
    using namespace workbook_dump_detail;
    WorkbookDump dump;
    const std::string command = Quoted(VANTREL_PYTHON) + " " + Quoted(VANTREL_READ_WORKBOOK) + " " +
                                Quoted(path.string()) + (chartsOnly ? " --charts-only" : "") + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run " << command;
        return dump;
    }
    std::string text;
    char buffer[65536];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        text.append(buffer, n);
    const int status = ::pclose(pipe);
    EXPECT_EQ(status, 0) << text;

    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::vector<std::string> f = SplitRecord(line);
        const std::string& kind = f[0];
        if (kind == "order") {
            std::istringstream names(f.at(1));
            std::string name;
            while (std::getline(names, name, ','))
                dump.Order.push_back(name);
        } else if (kind == "active") {
            dump.Active = f.at(1);
        } else if (kind == "freeze") {
            dump.Freeze[f.at(1)] = f.at(2);
        } else if (kind == "width" && f.at(1) == "Data") {
            dump.Widths[f.at(2)] = std::stod(f.at(3));
        } else if (kind == "cell") {
            if (f.at(1) == "Data")
                dump.Cells[f.at(2)] = {f.at(3), f.at(4), f.at(5)};
            else
                dump.OtherSheetCells.push_back(f.at(1) + "!" + f.at(2));
        } else if (kind == "chart") {
            WorkbookDump::Chart& chart = dump.Charts[f.at(1)];
            chart.Kind = f.at(2);
            chart.Title = f.at(3);
            chart.AxisNames.assign(f.begin() + 4, f.end());
        } else if (kind == "xrange") {
            WorkbookDump::Chart& chart = dump.Charts[f.at(1)];
            chart.TimeFrom = f.at(2);
            chart.TimeTo = f.at(3);
        } else if (kind == "blanks") {
            dump.Charts[f.at(1)].Blanks = f.at(2);
        } else if (kind == "series") {
            dump.Charts[f.at(1)].Series.push_back({f.at(2), f.at(3), f.at(4), f.at(5)});
        } else if (kind == "axis") {
            dump.Charts[f.at(1)].Axes.push_back({f.at(2), f.at(3) == "1", f.at(4), f.at(5), f.at(6)});
        } else {
            ADD_FAILURE() << "unexpected reader output: " << line;
        }
    }
    return dump;
}

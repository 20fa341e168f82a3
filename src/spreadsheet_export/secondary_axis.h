#pragma once
// A second value axis on the right of a workbook's charts, for a quantity that
// shares no unit with the first (relative humidity beside a temperature). The
// workbook library draws every series against one value axis, so the chart
// parts it has written are rewritten: the chosen series move to a scatter
// group of their own with a hidden time axis of the same span and a value axis
// on the right.

#include <optional>
#include <set>
#include <string>
#include <string_view>

struct SecondaryAxis {
    std::set<int> Series; // the series' indexes in the chart, in the order they were added
    // The axis title: a text, or (when the text would not do as one) a reference
    // to the cell that holds it, such as "Data!$F$1".
    std::string TitleText;
    std::string TitleCell;
};

// The chart part's XML with axis added, or nothing when the XML is not laid
// out as the workbook library writes a scatter chart.
std::optional<std::string> PutOnSecondaryAxis(std::string_view chartXml, const SecondaryAxis& axis);

// Copies the workbook from to to, every chart part ("xl/charts/chart*.xml")
// put through PutOnSecondaryAxis and every other part copied as it is
// compressed. An error text, empty when to holds the whole workbook.
std::string CopyWithSecondaryAxis(const std::string& from, const std::string& to, const SecondaryAxis& axis);

// "F" for column 5 (0-based): the letters of a column in a cell reference.
std::string ColumnLetters(unsigned column);

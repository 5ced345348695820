#pragma once
// LSortDescriptor: one sort key of an outline view: the key (a column
// identifier, which a row model answers with its text), the direction and
// the comparator of two texts (negative, 0, positive). Absent texts come
// first.

#include <functional>
#include <optional>
#include <string>


struct LSortDescriptor {
    using Comparator = std::function<int(const std::string&, const std::string&)>;

    std::string key;
    bool ascending = true;
    Comparator comparator;

    // Whether a row answering x for the key comes before one answering y.
    bool ordersValues(const std::optional<std::string>& x, const std::optional<std::string>& y) const;
};

// Texts compared case-insensitively (ASCII letters), runs of digits by
// their value ("x2" before "X10"); texts that differ only in case or in
// leading zeros are equal, so a stable sort keeps their order.
int LCompareNatural(const std::string& a, const std::string& b);

// A key whose plain byte order is LCompareNatural's order (equal keys for
// texts it finds equal): made once per row, it spares a sort the parsing of
// every comparison.
std::string LNaturalSortKey(const std::string& text);

/*
 * Converts between the text of a point file and the PointStore in memory. Reading cuts the text
 * into lines, looks for the last double quote of a line, splits what follows into fields and adds
 * a Point only when the needed fields parse. The upper-cased name and the streets are derived at
 * that moment, so code that changes PointName later must renew them too. A point's number comes
 * from its place among the lines kept, not from its line number. Writing rebuilds the lines from
 * the stored fields.
 */
#include "pointtool/point_store.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace vellumar::pointtool {

namespace {

constexpr double kCoordinateUnitsPerDegree = 1e7;
constexpr size_t kRequiredFields = 7; // fields 0..6; field 7, the flag word, is optional
constexpr size_t kLatitudeField = 0;
constexpr size_t kLongitudeField = 1;
constexpr size_t kUserIdField = 5;
constexpr size_t kIddField = 6;
constexpr size_t kFlagsField = 7;
// What a written line carries in the three fields the reader ignores.
constexpr std::string_view kIgnoredFieldsWritten = ",20,8,0";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kStreetSeparators[] = {"&", "@", " AND "};

std::string_view TrimBlanks(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The lines of a text, whatever its line ends.
std::vector<std::string_view> SplitLines(std::string_view text) {
    // The pieces are views into the caller's text, which must outlive them.
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        // Skips the LF of a CR LF pair; otherwise it would count as an empty line and shift the
        // line numbers in the error texts.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // A last line without a line end still counts, while a text that ends in one gets no empty
    // line added.
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// Gives at least one field, even for an empty text, and keeps empty fields in place: "1,,3" gives
// three.
std::vector<std::string_view> SplitFields(std::string_view text) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (size_t comma = text.find(','); comma != std::string_view::npos;
         comma = text.find(',', start)) {
        fields.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    fields.push_back(text.substr(start));
    return fields;
}

// The order matters: FieldErrorText uses the value as an index into its texts.
enum class FieldError { None, Missing, NotANumber, OutOfRange };

// A whole number with blanks around it; a fraction rounds half to even.
FieldError ReadWholeNumber(std::string_view field, int32_t& value) {
    std::string_view digits = TrimBlanks(field);
    // std::from_chars does not accept a leading plus sign.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    double number = 0.0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The number must use up the whole field, so "12x" is refused. The NaN test is needed because
    // from_chars reads "nan" as a number.
    if (digits.empty() || error == std::errc::invalid_argument ||
        end != digits.data() + digits.size() || std::isnan(number)) {
        return FieldError::NotANumber;
    }
    const double rounded = std::nearbyint(number);
    // The range is tested after rounding and before the cast, which is undefined for a double
    // outside int32_t: 2147483647.4 passes, 2147483647.5 rounds up and fails. The error code needs
    // its own test because from_chars leaves the number at 0 for input such as 1e999.
    if (error == std::errc::result_out_of_range || !(rounded >= -2147483648.0) ||
        !(rounded <= 2147483647.0)) {
        return FieldError::OutOfRange;
    }
    value = static_cast<int32_t>(rounded);
    return FieldError::None;
}

std::string FieldErrorText(size_t lineNumber, size_t field, FieldError error) {
    static constexpr std::string_view kWhat[] = {"", " is missing", " is not a number",
                                                 " is out of range"};
    return "line " + std::to_string(lineNumber) + ": field " + std::to_string(field) +
           std::string(kWhat[static_cast<int>(error)]);
}

// Reads one point line that holds a closing quote at `q` (0-based), not at its end.
// An empty string when the point was read; otherwise why not.
std::string ReadPointLine(std::string_view line, size_t q, size_t lineNumber, Point& point) {
    if (q == 0) return "line " + std::to_string(lineNumber) + ": the name has no closing quote";
    // The quote's comma is taken as read: the fields start right after it.
    const std::vector<std::string_view> fields = SplitFields(line.substr(q + 2));
    const auto field = [&](size_t index, int32_t& value) {
        if (index >= fields.size()) return FieldErrorText(lineNumber, index, FieldError::Missing);
        const FieldError error = ReadWholeNumber(fields[index], value);
        return error == FieldError::None ? std::string() : FieldErrorText(lineNumber, index, error);
    };
    int32_t latitude = 0;
    int32_t longitude = 0;
    // Stops at the first bad field. Fields 2 to 4 are not parsed and may hold any text. On an
    // error the point may be partly filled, and ReadPointFile then discards it.
    for (const auto& [index, target] : {std::pair<size_t, int32_t*>{kLatitudeField, &latitude},
                                        {kLongitudeField, &longitude},
                                        {kUserIdField, &point.PointUserId},
                                        {kIddField, &point.PointIdd}}) {
        if (std::string error = field(index, *target); !error.empty()) return error;
    }
    point.PointFlags = 0;
    // A line with just the seven required fields gets flag word 0, so points written with
    // selectedOnly come back unselected. A comma after the seventh makes an empty eighth field,
    // which drops the line as not a number.
    if (fields.size() > kRequiredFields) {
        if (std::string error = field(kFlagsField, point.PointFlags); !error.empty()) return error;
    }
    point.PointName = std::string(line.substr(1, q - 1));
    point.PointUpperName = UpperCase(point.PointName);
    // A stored 407127760 becomes 40.712776 degrees.
    point.PointLatitude = latitude / kCoordinateUnitsPerDegree;
    point.PointLongitude = longitude / kCoordinateUnitsPerDegree;
    SplitIntersectionName(point.PointUpperName, point.PointStreet1, point.PointStreet2);
    return {};
}

// A street name without its last word when that word is short: the last blank lies past
// half of the name ("MAIN ST" gives MAIN, "ELM STREET" stays).
std::string DropShortLastWord(std::string_view street) {
    const size_t blank = street.rfind(' ');
    if (blank == std::string_view::npos) return std::string(street);
    // In "MAIN ST" the blank is the 5th of 7 characters and 5 > 3.5, so ST goes; in "ELM STREET"
    // it is the 4th of 10 and 4 > 5 fails.
    const bool pastHalf = static_cast<double>(blank + 1) > street.size() / 2.0;
    return std::string(pastHalf ? street.substr(0, blank) : street);
}

void AppendNumber(std::string& out, long long value) {
    out += ',';
    out += std::to_string(value);
}

} // namespace

std::string UpperCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

void SplitIntersectionName(std::string_view upperName, std::string& street1, std::string& street2) {
    street1.clear();
    street2.clear();
    // Separators are tried by rank, not by place: "ELM AND OAK & PINE" splits at the "&". The name
    // must be upper-cased already, or " AND " is not found.
    for (std::string_view separator : kStreetSeparators) {
        const size_t at = upperName.find(separator);
        if (at == std::string_view::npos) continue;
        street1 = DropShortLastWord(TrimBlanks(upperName.substr(0, at)));
        street2 = DropShortLastWord(TrimBlanks(upperName.substr(at + separator.size())));
        return;
    }
}

PointFileRead ReadPointFile(std::string_view text) {
    PointFileRead read;
    const std::vector<std::string_view> lines = SplitLines(text);
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string_view line = lines[n];
        const size_t q = line.rfind('"');
        if (q == std::string_view::npos) continue;
        // Besides ending the reading, this guarantees that q + 2 in ReadPointLine lies within the
        // line; substr throws past its end.
        if (q + 1 == line.size()) break;
        Point point;
        std::string error = ReadPointLine(line, q, n + 1, point);
        if (!error.empty()) {
            read.Errors.push_back(std::move(error));
            continue;
        }
        if (point.Selected()) ++read.Store.SelectedCount;
        read.Store.Points.push_back(std::move(point));
    }
    return read;
}

std::string FormatPointFile(const PointStore& store, bool selectedOnly, int32_t& linesWritten) {
    std::string out;
    linesWritten = 0;
    for (int32_t i = 1; i <= store.PointCount(); ++i) {
        const Point& point = store.Points[i];
        if (selectedOnly && !point.Selected()) continue;
        out += '"';
        out += point.PointName;
        out += '"';
        // Rounding to the nearest unit restores the number that was read; cutting off the fraction
        // could lose one unit, since the division by 1e7 is rarely exact.
        AppendNumber(out, std::llrint(point.PointLatitude * kCoordinateUnitsPerDegree));
        AppendNumber(out, std::llrint(point.PointLongitude * kCoordinateUnitsPerDegree));
        out += kIgnoredFieldsWritten;
        AppendNumber(out, point.PointUserId);
        AppendNumber(out, point.PointIdd);
        if (!selectedOnly) AppendNumber(out, point.PointFlags);
        out += kLineEnd;
        ++linesWritten;
    }
    return out;
}

// Touches the flag words only; SelectedCount keeps its last value.
void ClearSelections(PointStore& store) {
    for (Point& point : store.Points)
        point.PointFlags &= ~kPointSelected;
}

} // namespace vellumar::pointtool

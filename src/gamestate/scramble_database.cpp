// Build tool: scrambles the plain text of the name-and-options database into
// "database1.db".  Usage: vellumar_scramble_database PLAIN.txt OUTPUT.db
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "gamestate/compiled_rule_set.h"
#include "gamestate/scrambler.h"

namespace {

// The lines of a text file with CR LF, LF or CR line ends.
std::vector<std::string> TextLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            line += c;
            continue;
        }
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        lines.push_back(std::move(line));
        line.clear();
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: " << argv[0] << " PLAIN.txt OUTPUT.db\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << argv[1] << ": cannot be read\n";
        return 1;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string bytes;
    std::string error;
    if (!vellumar::ScrambleLines(TextLines(text), vellumar::kDatabaseMode, vellumar::kDatabaseSeed,
                                 bytes, error) ||
        !vellumar::WriteFileAtomically(argv[2], bytes, error)) {
        std::cerr << argv[1] << ": " << error << "\n";
        return 1;
    }
    return 0;
}

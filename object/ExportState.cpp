// Matrix export: one line per present sample of each visible group, in 8-bit
// text (Latin-1) with CR LF line ends.
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "object/ExportNumber.h"
#include "object/Tessmoor.h"
#include "settings/PluginConfig.h"
#include "settings/TextUtilities.h"
#include "ui/InterfaceHooks.h"

namespace Cobblane {

namespace {

// Lines are gathered in memory and written in blocks of about this size.
constexpr size_t kWriteBlock = 1 << 20;

// The name enclosed in double quotes and followed by ";", one byte per
// character. The format has no form for a character above 255, so it becomes
// "?" and the rest of the file still follows.
void AppendQuotedName(std::string& line, const std::wstring& name) {
    line += '"';
    for (const wchar_t c : name)
        line += static_cast<unsigned long>(c) <= 255 ? static_cast<char>(c) : '?';
    line += "\";";
}

// value as a classic-locale stream writes a double by default, then the
// separator, in one append.
template <size_t N>
void AppendNumber(std::string& line, double value, const char (&separator)[N]) {
    char text[kExportNumberMaxChars + N];
    char* end = WriteExportNumber(text, value);
    std::memcpy(end, separator, N - 1);
    line.append(text, static_cast<size_t>(end - text) + N - 1);
}

// The scene file of the record's library set, from the record's own set
// index; empty for a scene model or an index the configuration no longer has.
std::wstring LibrarySetPath(const ModelRecord& record) {
    const auto& sets = PluginConfig::Get().librarySets;
    if (!record.fromLibrary || record.libraryIndex < 0 ||
        static_cast<size_t>(record.libraryIndex) >= sets.size())
        return std::wstring();
    return sets[static_cast<size_t>(record.libraryIndex)].filePath;
}

}  // namespace

bool Tessmoor::ExportMatrices(const std::wstring& path) const {
    // Binary, so that each line end is the two bytes CR LF as written.
    std::ofstream out(NativePath(WideToUtf8(path)),
                      std::ios::out | std::ios::trunc | std::ios::binary);
    const auto& records = models.records;
    // The three quoted names of each model record, made once per group.
    std::vector<std::string> heads(records.size());
    std::string block;
    block.reserve(kWriteBlock + 4096);
    for (const GroupEntry& entry : groups) {
        if (!out) break;
        if (!entry->visible) continue;
        for (size_t i = 0; i < records.size(); ++i) {
            heads[i].clear();
            AppendQuotedName(heads[i], entry->name);
            AppendQuotedName(heads[i], LibrarySetPath(records[i]));
            AppendQuotedName(heads[i], records[i].name);
        }
        const auto& samples = entry->samples;
        for (size_t j = 0; j < samples.size() && out; ++j) {
            const DistributionLibrary::Sample& sample = samples[j];
            if (sample.model < 0 || static_cast<size_t>(sample.model) >= records.size()) continue;
            // Uncommitted deletions are left out, as they are out of the display.
            if (!IsSamplePresent(entry.id, j)) continue;
            block += heads[static_cast<size_t>(sample.model)];
            const auto& m = sample.transform.m;
            for (int r = 0; r < 3; ++r) {
                AppendNumber(block, m[r][0], ";");
                AppendNumber(block, m[r][1], ";");
                AppendNumber(block, m[r][2], ";0;");
            }
            AppendNumber(block, m[3][0], ";");
            AppendNumber(block, m[3][1], ";");
            AppendNumber(block, m[3][2], ";1\r\n");
            if (block.size() >= kWriteBlock) {
                out.write(block.data(), static_cast<std::streamsize>(block.size()));
                block.clear();
            }
        }
    }
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
    out.close();
    if (out) return true;
    ShowErrorMessage(L"Error", L"The matrices could not be written to " + path + L".");
    return false;
}

}  // namespace Cobblane

// Matrix export: one line per present sample of each visible group, in 8-bit
// text (Latin-1) with CR LF line ends.
#include <fstream>
#include <locale>

#include "object/Tessmoor.h"
#include "settings/PluginConfig.h"
#include "settings/TextUtilities.h"
#include "ui/InterfaceHooks.h"

namespace Cobblane {

namespace {

// The name enclosed in double quotes and followed by ";", one byte per
// character. The format has no form for a character above 255, so it becomes
// "?" and the rest of the file still follows.
void WriteQuotedName(std::ostream& out, const std::wstring& name) {
    std::string bytes;
    bytes.reserve(name.size() + 3);
    bytes += '"';
    for (const wchar_t c : name)
        bytes += static_cast<unsigned long>(c) <= 255 ? static_cast<char>(c) : '?';
    bytes += "\";";
    out << bytes;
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
    // Numbers in the stream's default format, whatever the process locale.
    out.imbue(std::locale::classic());
    const auto& records = models.records;
    for (const GroupEntry& entry : groups) {
        if (!out) break;
        if (!entry->visible) continue;
        const auto& samples = entry->samples;
        for (size_t j = 0; j < samples.size() && out; ++j) {
            const DistributionLibrary::Sample& sample = samples[j];
            if (sample.model < 0 || static_cast<size_t>(sample.model) >= records.size()) continue;
            // Uncommitted deletions are left out, as they are out of the display.
            if (!IsSamplePresent(entry.id, j)) continue;
            const ModelRecord& record = records[static_cast<size_t>(sample.model)];
            WriteQuotedName(out, entry->name);
            WriteQuotedName(out, LibrarySetPath(record));
            WriteQuotedName(out, record.name);
            const auto& m = sample.transform.m;
            for (int r = 0; r < 3; ++r) out << m[r][0] << ';' << m[r][1] << ';' << m[r][2] << ";0;";
            out << m[3][0] << ';' << m[3][1] << ';' << m[3][2] << ";1\r\n";
        }
    }
    out.close();
    if (out) return true;
    ShowErrorMessage(L"Error", L"The matrices could not be written to " + path + L".");
    return false;
}

}  // namespace Cobblane

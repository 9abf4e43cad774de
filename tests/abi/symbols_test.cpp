// Interface checks on the built shared library: it exports exactly the
// functions the public header declares, and nothing else.
#include <elf.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <cctype>
#include <set>
#include <string>
#include <vector>

// Compares two views of the library's interface: the names in the dynamic symbol table of the
// built ELF file and the names marked for export in the header text. Two tests check the name
// prefixes and then that both sets match in each direction. The third calls through the C
// translation unit, whose two functions are declared here with C linkage so the linker finds their
// unmangled names.
extern "C" int qxvtest_c_consumer_major(void);
extern "C" int qxvtest_c_consumer_status_sum(void);

namespace {

std::vector<char> readFile(const char* path) {
  std::ifstream f(path, std::ios::binary);
  // A file that cannot be opened yields an empty vector, not an error, so callers have to check
  // the size.
  return std::vector<char>(std::istreambuf_iterator<char>(f), {});
}

// Names of the defined global or weak symbols of the dynamic symbol table.
std::set<std::string> exportedSymbols(const std::vector<char>& elf) {
  std::set<std::string> names;
  const auto* eh = reinterpret_cast<const Elf64_Ehdr*>(elf.data());
  const auto* sh = reinterpret_cast<const Elf64_Shdr*>(elf.data() + eh->e_shoff);
  for (int i = 0; i < eh->e_shnum; ++i) {
    if (sh[i].sh_type != SHT_DYNSYM) continue;
    // For a symbol table section, sh_link is the index of the string table that holds its names.
    const char* strtab = elf.data() + sh[sh[i].sh_link].sh_offset;
    const auto* sym = reinterpret_cast<const Elf64_Sym*>(elf.data() + sh[i].sh_offset);
    const size_t n = sh[i].sh_size / sizeof(Elf64_Sym);
    // Entry 0 of an ELF symbol table is a reserved null symbol, so counting starts at 1.
    for (size_t k = 1; k < n; ++k) {
      const int bind = ELF64_ST_BIND(sym[k].st_info);
      // Undefined entries are imports the library needs from elsewhere, not its own exports.
      if (sym[k].st_shndx == SHN_UNDEF || (bind != STB_GLOBAL && bind != STB_WEAK)) continue;
      names.insert(strtab + sym[k].st_name);
    }
  }
  return names;
}

// Function names declared with QXVMD_API in the public header.
std::set<std::string> declaredFunctions() {
  std::ifstream f(QXVMD_PUBLIC_HEADER);
  const std::string text((std::istreambuf_iterator<char>(f)), {});
  std::set<std::string> names;
  const std::string marker = "QXVMD_API";
  for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + marker.size())) {
    // The declared name is the identifier right before the first '('.
    const size_t paren = text.find('(', at);
    if (paren == std::string::npos) break;
    // Steps back over blanks between name and parenthesis, then over identifier characters, so
    // "int foo (" yields foo.
    size_t end = paren;
    while (end > at && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    size_t begin = end;
    while (begin > at && (std::isalnum(static_cast<unsigned char>(text[begin - 1])) || text[begin - 1] == '_'))
      --begin;
    const std::string name = text.substr(begin, end - begin);
    // The prefix test drops other identifiers the scan may hit, such as one beside the marker's
    // own definition; the set absorbs repeats.
    if (name.rfind("qxvi", 0) == 0 || name.rfind("qxvmd", 0) == 0) names.insert(name);
  }
  return names;
}

}  // namespace

TEST(SharedLibrary, ExportsOnlyLibraryFunctions) {
  const auto elf = readFile(QXVMD_SHARED_LIBRARY);
  // Stops before the header fields are read from a missing or truncated file.
  ASSERT_GT(elf.size(), sizeof(Elf64_Ehdr));
  const auto names = exportedSymbols(elf);
  ASSERT_FALSE(names.empty());
  for (const auto& n : names)
    EXPECT_TRUE(n.rfind("qxvi", 0) == 0 || n.rfind("qxvmd", 0) == 0) << "unexpected export: " << n;
}

TEST(SharedLibrary, ExportsEveryDeclaredFunction) {
  const auto exported = exportedSymbols(readFile(QXVMD_SHARED_LIBRARY));
  const auto declared = declaredFunctions();
  // A header that failed to open would give an empty set and let the first loop pass without
  // checking anything; one known name rules that out.
  ASSERT_TRUE(declared.count("qxvmdGetLibVersion"));
  for (const auto& n : declared) EXPECT_TRUE(exported.count(n)) << "declared but not exported: " << n;
  for (const auto& n : exported) EXPECT_TRUE(declared.count(n)) << "exported but not declared: " << n;
}

TEST(SharedLibrary, CallableFromC) {
  EXPECT_EQ(qxvtest_c_consumer_major(), 6);
  // Pins the numeric status values as C sees them: -193 for the bad bit position and -8 for the
  // missing pointer, -201 together.
  EXPECT_EQ(qxvtest_c_consumer_status_sum(), -193 - 8);
}

/*
 * Answers questions about the processor from its identification leaves, and reads or changes the
 * floating-point state of the calling thread. Nothing is cached here, so a query goes back to
 * qxvCpuId when it is called. The functions that change selected MXCSR or x87 bits return the
 * previous word, which lets a caller restore it, while ownControlFP returns the new portable word.
 * The portable functions translate to and from the x87 words through one shared table of exception
 * bits.
 */
#include "core/cpu.h"

#include <immintrin.h>

#include <bit>
#include <cstring>

#include "platform/qxvcore.h"

namespace {

struct Regs {
  uint32_t a, b, c, d;
};

Regs cpuid(uint32_t leaf, uint32_t subleaf = 0) {
  uint32_t r[4];
  qxvCpuId(leaf, subleaf, r);
  return {r[0], r[1], r[2], r[3]};
}

constexpr int32_t bit(uint32_t word, int n) { return static_cast<int32_t>((word >> n) & 1u); }

int32_t longModeFlag() {
  // Leaf 0x80000000 reports the highest extended leaf, so the flag word is read only once its leaf
  // is known to exist.
  const Regs ext = cpuid(0x80000000u);
  if (ext.a < 0x80000001u) return 0;
  return bit(cpuid(0x80000001u).d, 29);
}

int32_t coresPerPackage() {
  if (cpuid(0).a < 4) return 1;
  // The field holds the count less one: a field of 3 gives 4.
  return static_cast<int32_t>((cpuid(4, 0).a >> 26) & 0x3Fu) + 1;
}

// Flag bit 28 alone is not enough; the logical processor count in bits 23..16 of the second word
// must also exceed one.
int32_t multiLogical(const Regs& l1) {
  return (bit(l1.d, 28) && ((l1.b >> 16) & 0xFFu) > 1) ? 1 : 0;
}

// MXCSR mask word of the floating-point state save area (offset 28).
uint32_t savedMXCSRMask() {
  // The save instruction needs a 512-byte area aligned to 16 and faults otherwise. Clearing it
  // first makes the mask read as zero on a processor that does not store one.
  alignas(16) unsigned char area[512];
  std::memset(area, 0, sizeof area);
  _fxsave(area);
  uint32_t mask;
  std::memcpy(&mask, area + 28, sizeof mask);
  return mask;
}

}  // namespace

int32_t ownHasCpuIdentify(void) { return 1; }
int32_t ownCpuGetMaxLeaf(void) { return static_cast<int32_t>(cpuid(0).a); }
int32_t ownHasTimeStampCounter(void) { return bit(cpuid(1).d, 4); }
int32_t ownHasSimd64(void) { return bit(cpuid(1).d, 23); }
int32_t ownHasSimd128Float(void) { return bit(cpuid(1).d, 25); }
int32_t ownHasSimd128Int(void) { return bit(cpuid(1).d, 26); }
int32_t ownHasMultiLogical(void) { return multiLogical(cpuid(1)); }
int32_t ownHasSimd128Ext3(void) { return bit(cpuid(1).c, 0); }
int32_t ownHasLongMode(void) { return longModeFlag(); }
int32_t ownHasSimd128Shuffle(void) { return bit(cpuid(1).c, 9); }
int32_t ownHasSimd128Ext4a(void) { return bit(cpuid(1).c, 19); }
int32_t ownHasSimd128Ext4b(void) { return bit(cpuid(1).c, 20); }
int32_t ownHasByteSwapMove(void) { return bit(cpuid(1).c, 22); }

int32_t ownHasVector256(void) {
  const Regs l1 = cpuid(1);
  // Bit 27 has to be tested before qxvGetXCR, because reading the extended control register faults
  // when the system has not enabled it.
  if (!bit(l1.c, 27) || !bit(l1.c, 28)) return 0;
  // Bits 1 and 2 say that the system saves the 128-bit and the upper 256-bit register state; both
  // are required.
  return (qxvGetXCR(0) & 6u) == 6u ? 1 : 0;
}

int32_t ownCpuGetCoresPerPackage(void) { return coresPerPackage(); }

void ownCpuGetFeatures(ownCpuFeatures* f) {
  const Regs l1 = cpuid(1);
  const Regs l2 = cpuid(2);
  const uint32_t sig = l1.a;
  // The signature fields are stored raw, with the extended parts kept apart. Signature 0x000306A9
  // gives family 6, model 10, stepping 9 and extendedModel 3.
  f->family = static_cast<int32_t>((sig >> 8) & 0xFu);
  f->stepping = static_cast<int32_t>(sig & 0xFu);
  f->model = static_cast<int32_t>((sig >> 4) & 0xFu);
  f->processorType = static_cast<int32_t>((sig >> 12) & 0x3u);
  f->featureFlags = static_cast<int32_t>(l1.d);
  f->leaf2First = static_cast<int32_t>(l2.a);
  f->leaf2Fourth = static_cast<int32_t>(l2.d);
  f->simd64 = bit(l1.d, 23);
  // f->untouched keeps the caller's value.
  f->simd128Float = bit(l1.d, 25);
  f->simd128Int = bit(l1.d, 26);
  f->multiLogical = multiLogical(l1);
  f->simd128Ext3 = bit(l1.c, 0);
  f->longMode = longModeFlag();
  f->simd128Shuffle = bit(l1.c, 9);
  f->coresPerPackage = coresPerPackage();
  f->simd128Ext4a = bit(l1.c, 19);
  f->simd128Ext4b = bit(l1.c, 20);
  f->extendedFamily = static_cast<int32_t>((sig >> 20) & 0xFFu);
  f->extendedModel = static_cast<int32_t>((sig >> 16) & 0xFu);
  f->byteSwapMove = bit(l1.c, 22);
  // This is the processor's bit alone. Unlike ownHasVector256, it does not ask whether the system
  // saves the registers.
  f->vector256 = bit(l1.c, 28);
  f->osSavesState = bit(l1.c, 27);
}

uint64_t ownCpuGetTimeStamp(void) { return __rdtsc(); }

int32_t ownCpuIsTargetVendor(void) {
  static constexpr char kTarget[] = QXVMD_TARGET_VENDOR;
  static_assert(sizeof kTarget == 13, "the vendor identification has 12 characters");
  const Regs l0 = cpuid(0);
  char vendor[12];
  // The vendor text lies in the second, fourth and third words, in that order.
  std::memcpy(vendor + 0, &l0.b, 4);
  std::memcpy(vendor + 4, &l0.d, 4);
  std::memcpy(vendor + 8, &l0.c, 4);
  return std::memcmp(vendor, kTarget, 12) == 0 ? 1 : 0;
}

int ownCpuCacheDescriptors(uint8_t bytes[15]) {
  const Regs l2 = cpuid(2);
  if ((l2.a & 0xFFu) != 1) return -1;
  const uint32_t words[4] = {l2.a, l2.b, l2.c, l2.d};
  int count = 0;
  for (int w = 0; w < 4; ++w) {
    if (words[w] & 0x80000000u) continue;
    // The first word gives at most three bytes and the others four each, so 3 + 3 * 4 = 15 fills
    // the caller's array exactly.
    for (int k = (w == 0 ? 1 : 0); k < 4; ++k) bytes[count++] = static_cast<uint8_t>(words[w] >> (8 * k));
  }
  return count;
}

int32_t ownCpuGetCacheValue(const int32_t* table) {
  uint8_t bytes[15];
  const int count = ownCpuCacheDescriptors(bytes);
  if (count <= 0) return -1;
  // Table order decides, not descriptor order: when several pairs match, the earliest one wins.
  for (const int32_t* p = table; p[0] != 0; p += 2) {
    const uint8_t want = static_cast<uint8_t>(p[0]);
    for (int i = 0; i < count; ++i)
      if (bytes[i] == want) return p[1];
  }
  return -1;
}

// ---------------------------------------------------------------------------
// SIMD control/status register.

uint32_t ownMXCSRWritableMask(void) {
  // A zero mask in the save area means the processor predates the field;
  // every bit but denormals-are-zero is then defined.
  const uint32_t saved = savedMXCSRMask();
  // 0xFFBF is all sixteen bits except bit 6, denormals-are-zero.
  return (saved != 0 ? saved : 0xFFBFu) & 0xFFFFu;
}

uint32_t ownGetMXCSR(void) { return _mm_getcsr(); }

// Writing a reserved bit of this register faults, so unsupported bits are dropped first.
void ownSetMXCSR(uint32_t value) { _mm_setcsr(value & ownMXCSRWritableMask()); }

uint32_t ownSetMXCSRBits(uint32_t value, uint32_t mask) {
  const uint32_t old = _mm_getcsr();
  ownSetMXCSR((old & ~mask) | (value & mask));
  return old;
}

uint32_t ownResetMXCSR(void) {
  const uint32_t old = _mm_getcsr();
  // 0x1F80 masks all six exceptions, clears their flags and rounds to nearest.
  _mm_setcsr(0x1F80u);
  return old;
}

uint32_t ownSetMXCSRRounding(uint32_t mode) {
  const uint32_t old = _mm_getcsr();
  mode &= 0x6000u;
  // Only the two rounding bits differ from the word just read, so no writable mask is needed, and
  // an unchanged mode skips the register write.
  if ((old & 0x6000u) != mode) _mm_setcsr((old & ~0x6000u) | mode);
  return old;
}

int32_t ownCpuHasDenormalsAreZero(void) {
  const uint32_t mask = savedMXCSRMask();
  return (mask != 0 && (mask & 0x40u)) ? 1 : 0;
}

int32_t ownIsNaN_64f(double v) {
  // Testing the bits keeps the answer right even where the compiler may assume that no NaN occurs.
  // An all-ones exponent with a zero fraction is infinity, not NaN.
  const uint64_t b = std::bit_cast<uint64_t>(v);
  return ((b >> 52) & 0x7FFu) == 0x7FFu && (b & 0xFFFFFFFFFFFFFull) != 0 ? 1 : 0;
}

int32_t ownIsFinite_64f(double v) {
  const uint64_t b = std::bit_cast<uint64_t>(v);
  return ((b >> 52) & 0x7FFu) == 0x7FFu ? 0 : 1;
}

// ---------------------------------------------------------------------------
// x87 control and status words. These two-instruction leaves have no
// intrinsic, so they are written as the single instructions they are.

uint32_t ownGetX87Control(void) {
  uint16_t cw;
  __asm__ __volatile__("fnstcw %0" : "=m"(cw));
  return cw;
}

void ownSetX87Control(uint16_t value) { __asm__ __volatile__("fldcw %0" : : "m"(value)); }

uint32_t ownSetX87ControlBits(uint32_t value, uint32_t mask) {
  const uint32_t old = ownGetX87Control();
  ownSetX87Control(static_cast<uint16_t>((old & ~mask) | (value & mask)));
  return old;
}

uint32_t ownSetX87ControlIfChanged(uint32_t value, uint32_t mask) {
  const uint32_t old = ownGetX87Control();
  if ((old & mask) != value) ownSetX87Control(static_cast<uint16_t>((old & ~mask) | value));
  return old;
}

uint32_t ownGetX87Status(void) {
  uint16_t sw;
  __asm__ __volatile__("fnstsw %0" : "=m"(sw));
  return sw;
}

uint32_t ownGetX87StatusClear(void) {
  // The status has to be read before the clear, which wipes the exception flags.
  const uint32_t sw = ownGetX87Status();
  __asm__ __volatile__("fnclex");
  return sw;
}

// Portable control word:
//   0x1 inexact, 0x2 underflow, 0x4 overflow, 0x8 zero divide, 0x10 invalid,
//   0x80000 denormal (exception masks in the control word, flags in the
//   status word); 0x300 rounding; 0x30000 precision (0 = 64-bit,
//   0x10000 = 53-bit, 0x20000 = 24-bit); 0x40000 infinity control.
namespace {

struct FlagBit {
  uint32_t portable;
  uint32_t x87;
};
// The exceptions occupy the same bits 0..5 in the control and status words, so this table serves
// both.
constexpr FlagBit kExceptionBits[] = {
    {0x1u, 1u << 5}, {0x2u, 1u << 4}, {0x4u, 1u << 3},
    {0x8u, 1u << 2}, {0x10u, 1u << 0}, {0x80000u, 1u << 1},
};

uint32_t exceptionsToPortable(uint32_t x87) {
  uint32_t p = 0;
  for (const FlagBit& f : kExceptionBits)
    if (x87 & f.x87) p |= f.portable;
  return p;
}

uint32_t controlToPortable(uint32_t cw) {
  uint32_t p = exceptionsToPortable(cw);
  p |= ((cw >> 10) & 3u) << 8;
  switch ((cw >> 8) & 3u) {
    case 3: break;                // 64-bit
    case 2: p |= 0x10000u; break; // 53-bit
    case 0: p |= 0x20000u; break; // 24-bit
    default: break;               // reserved setting reads as 0
  }
  if (cw & (1u << 12)) p |= 0x40000u;
  return p;
}

// The word is built from zero, so control bits with no portable counterpart are not carried over.
uint32_t portableToControl(uint32_t p) {
  uint32_t cw = 0;
  for (const FlagBit& f : kExceptionBits)
    if (p & f.portable) cw |= f.x87;
  cw |= ((p >> 8) & 3u) << 10;
  switch (p & 0x30000u) {
    case 0x00000u: cw |= 3u << 8; break;
    case 0x10000u: cw |= 2u << 8; break;
    default: break;  // 0x20000 and 0x30000 both write 00
  }
  if (p & 0x40000u) cw |= 1u << 12;
  return cw;
}

}  // namespace

// From x87 word 0x037F the current portable word is 0x8001F. Value 0x10000 with mask 0x30000 makes
// it 0x9001F, which is written as 0x023F: 53-bit precision with all exceptions still masked.
uint32_t ownControlFP(uint32_t value, uint32_t mask) {
  const uint32_t current = controlToPortable(ownGetX87Control());
  const uint32_t next = (current & ~mask) | (value & mask);
  ownSetX87Control(static_cast<uint16_t>(portableToControl(next)));
  return next;
}

uint32_t ownStatusFP(void) { return exceptionsToPortable(ownGetX87Status()); }

uint32_t ownClearFP(void) { return exceptionsToPortable(ownGetX87StatusClear()); }

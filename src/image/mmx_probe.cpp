// The processor probe: whether the compositing code may use the span writers.
#include "image/span.h"
#include "platform/velk.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

int mmx_available = 0;

namespace {
constexpr uint32_t CPUID_EDX_MMX = 1u << 23;
}

int mmx_detect_from_features(uint32_t edx) {
  mmx_available = (edx & CPUID_EDX_MMX) ? 1 : 0;
  if (!mmx_available) velk_log("This CPU does not have MMX!\n");
  return mmx_available;
}

int mmx_detect() {
  // Stays 0 off x86 or when __get_cpuid reports no leaf 1, so both cases count as having no MMX
  // and are logged that way.
  uint32_t edx = 0;
#if defined(__i386__) || defined(__x86_64__)
  unsigned eax, ebx, ecx, edx_bits;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx_bits)) edx = edx_bits;
#endif
  return mmx_detect_from_features(edx);
}

// Takes effect only after mmx_detect, since a later probe sets the flag afresh.
void mmx_disable() {
  if (mmx_available) velk_log("Ignoring MMX\n");
  mmx_available = 0;
}

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstddef>

#include "kova_glove.h"
#include "kova_sim_control.h"

extern "C" size_t kova_abi_c_frame_size(void);

// Layouts are checked by the header's static assertions in every C and C++ unit that
// includes it; here the two languages must also agree.
TEST(GloveAbi, CAndCppSeeTheSameFrameRecord) {
  EXPECT_EQ(kova_abi_c_frame_size(), sizeof(GloveBVHData));
}

// The system opens the library by its file name and binds entry points by name; tests link
// it. Both must reach one instance, and every entry point must be exported.
TEST(GloveAbi, EveryEntryPointResolvesByNameInTheLibraryTheTestsLink) {
  void* byName = dlopen("libKovaGlove.so", RTLD_NOW);
  ASSERT_NE(byName, nullptr) << dlerror();
  void* loaded = dlopen("libKovaGlove.so", RTLD_NOW | RTLD_NOLOAD);
  EXPECT_EQ(byName, loaded);

  struct Named {
    const char* name;
    void* linked;
  };
#define KOVA_TEST_NAMED_(result, name, params) {#name, reinterpret_cast<void*>(&name)},
  const Named entryPoints[] = {KOVA_GLOVE_ENTRY_POINTS(KOVA_TEST_NAMED_)};
#undef KOVA_TEST_NAMED_
  EXPECT_EQ(sizeof entryPoints / sizeof entryPoints[0], 46u);
  for (const Named& e : entryPoints) {
    EXPECT_EQ(dlsym(byName, e.name), e.linked) << e.name;
  }
  EXPECT_EQ(dlsym(byName, "kovaSim_Reset"), reinterpret_cast<void*>(&kovaSim_Reset));
  // Internals stay inside the library.
  EXPECT_EQ(dlsym(byName, "_ZN8kova_sim6Device3GetEv"), nullptr);
  if (loaded != nullptr) dlclose(loaded);
  dlclose(byName);
}

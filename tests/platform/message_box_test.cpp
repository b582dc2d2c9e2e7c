// Message boxes never block where nobody can answer them.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/velk.h"

namespace {

// Sets or clears environment variables for one test and puts them back afterwards.
class Env {
 public:
  void set(const char* name, const char* value) {
    remember(name);
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~Env() {
    for (auto& [name, value, had] : saved) {
      if (had)
        setenv(name.c_str(), value.c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }

 private:
  void remember(const char* name) {
    // The value is copied into a string before set() changes the variable, because the pointer
    // from getenv need not stay valid after setenv or unsetenv.
    const char* v = std::getenv(name);
    // An unset variable and an empty one both store "", so had tells the destructor whether to set
    // the variable again or remove it.
    saved.push_back({name, v ? v : "", v != nullptr});
  }
  struct Saved {
    std::string name, value;
    bool had;
  };
  std::vector<Saved> saved;
};

TEST(MessageBox, GoesToStandardErrorWhenTestsAskForIt) {
  Env env;
  // A display is named here, so the output cannot be put down to a missing one.
  env.set("DISPLAY", ":0");
  env.set("DORVANE_NO_MESSAGE_BOX", "1");
  testing::internal::CaptureStderr();
  velk_message_box("Problem starting Dorvane", "Can't find game data\n");
  // The text brings its own newline and the output adds one more, hence two.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Problem starting Dorvane: Can't find game data\n\n");
}

TEST(MessageBox, GoesToStandardErrorWithoutADisplay) {
  Env env;
  env.set("DISPLAY", nullptr);
  env.set("WAYLAND_DISPLAY", nullptr);
  env.set("DORVANE_NO_MESSAGE_BOX", nullptr);
  testing::internal::CaptureStderr();
  velk_message_box("Error", "Out of %s memory", "virtual");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: Out of virtual memory\n");
}

}  // namespace

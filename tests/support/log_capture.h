// The platform log of a test program, sent to a file of its own and read back.
// log_capture_start must run before anything logs: the log opens once per process.
#pragma once
#include <cstddef>
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

void log_capture_start();
// The log's current length: what is logged after it is what log_since returns.
size_t log_mark();
std::string log_since(size_t mark);
// Whether each line occurs in text, in the given order.
::testing::AssertionResult log_has_in_order(const std::string& text, std::initializer_list<const char*> lines);
int log_count(const std::string& text, const char* line);

#include "download_file/download_writer.h"
#include "logger/logger.h"
#include "logger/reading_buffer.h"

#include <gtest/gtest.h>

#include <sstream>

TEST(DownloadWriter, Placeholder) { SUCCEED(); }

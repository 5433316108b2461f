// SPDX-License-Identifier: BSD-2-Clause
// A fresh folder of a test's own under /tmp, removed with everything in it when the object
// goes, however the test ends (unless kept, to be looked at after a failure).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

namespace testing_support {

class TempDir {
public:
    // The folder is /tmp/<prefix>-XXXXXX.
    explicit TempDir(const std::string& prefix = "quorv-test")
    {
        std::string name = "/tmp/" + prefix + "-XXXXXX";
        if (!::mkdtemp(name.data())) throw std::runtime_error("mkdtemp " + name + " failed");
        path_ = name;
    }
    ~TempDir()
    {
        std::error_code ec;
        if (!path_.empty() && !kept_) std::filesystem::remove_all(path_, ec);
    }
    TempDir(TempDir&& other) noexcept : path_(std::move(other.path_)), kept_(other.kept_)
    {
        other.path_.clear();
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }
    // Leaves the folder in place when the object goes.
    void keep() { kept_ = true; }

private:
    std::filesystem::path path_;
    bool kept_ = false;
};

}  // namespace testing_support

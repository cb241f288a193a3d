#pragma once
// A fresh folder of its own under the temporary directory, removed with everything in it when
// the object goes: tests that run side by side never share a name, and nothing is left behind.
#include <filesystem>
#include <random>
#include <string>
#include <utility>

class TempFolder {
public:
    TempFolder()
    {
        // A name nobody holds: create_directory is false when the folder was there already.
        std::random_device random;
        std::error_code error;
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const std::filesystem::path name = std::filesystem::temp_directory_path(error) /
                                               ("zorvex-test-" + std::to_string(random()));
            if (std::filesystem::create_directory(name, error))
                path_ = name.string();
        }
    }
    ~TempFolder()
    {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(TempFolder&& other) noexcept : path_(std::exchange(other.path_, {})) {}
    TempFolder& operator=(TempFolder&& other) noexcept
    {
        std::swap(path_, other.path_);
        return *this;
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    // Leaves the folder and its files in place, for a look after a failure.
    void Keep() { path_.clear(); }
    // `name` inside the folder.
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

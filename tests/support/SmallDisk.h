// A small file system of its own, mounted over a folder where the superuser may mount one, that
// a test fills to the last byte to see what a full disk does. Where it cannot be mounted the
// folder stays as it was, and the test stops writes with a file size limit instead.
#pragma once
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

class CSmallDisk {
  public:
    explicit CSmallDisk(const std::string& folder) : m_Folder(folder) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        m_bMounted = ::geteuid() == 0 &&
                     ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k,mode=0755") == 0;
    }
    ~CSmallDisk() {
        if (m_bMounted) ::umount2(m_Folder.c_str(), MNT_DETACH);
    }
    CSmallDisk(const CSmallDisk&) = delete;
    CSmallDisk& operator=(const CSmallDisk&) = delete;

    bool Mounted() const { return m_bMounted; }
    // Fills the disk to the last byte with a file "filler"; nothing when no disk of its own
    // was mounted (the folder is then on a disk others use).
    void Fill() const {
        if (!m_bMounted) return;
        const std::vector<char> block(512, 0);
        FILE* f = std::fopen(Filler().c_str(), "wb");
        if (!f) return;
        std::setvbuf(f, nullptr, _IONBF, 0);
        while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
        }
        for (int i = 0; i < 512 && std::fwrite(block.data(), 1, 1, f) == 1; ++i) {
        }
        std::fclose(f);
    }
    // Makes room again.
    void Free() const {
        std::error_code ec;
        std::filesystem::remove(Filler(), ec);
    }

  private:
    std::string Filler() const { return m_Folder + "/filler"; }

    std::string m_Folder;
    bool m_bMounted = false;
};

// Runs f with the size of files this process may write limited to `bytes` (the superuser
// too), so that a write stops half-way; returns what f returns.
template <class F>
auto WithFileSizeLimit(rlim_t bytes, F f) {
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit low = saved;
    low.rlim_cur = bytes;
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &low);
    auto result = f();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    return result;
}

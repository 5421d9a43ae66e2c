#include "platform/FreedMemory.h"

#if defined(__GLIBC__)
#include <link.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <cstring>

namespace wendlow::platform {

void returnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void allocateFromOneHeap() {
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
#endif
}

std::size_t returnLoadTimeTables() {
#if defined(__GLIBC__)
    std::size_t released = 0;
    // The program and every library loaded so far (about 2.5 MB of such tables in the app, 1 MB of it Qt's).
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* result) -> int {
            // The kernel's own shared object is no file of ours to let go of.
            if (info->dlpi_name && std::strstr(info->dlpi_name, "linux-vdso")) return 0;
            const ElfW(Dyn)* dynamic = nullptr;
            for (int i = 0; i < info->dlpi_phnum; ++i)
                if (info->dlpi_phdr[i].p_type == PT_DYNAMIC)
                    dynamic = reinterpret_cast<const ElfW(Dyn)*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
            if (!dynamic) return 0;
            std::uintptr_t table = 0;
            std::size_t size = 0;
            for (const ElfW(Dyn)* d = dynamic; d->d_tag != DT_NULL; ++d) {
                if (d->d_tag == DT_RELA) table = d->d_un.d_ptr;
                else if (d->d_tag == DT_RELASZ) size = d->d_un.d_val;
            }
            if (!table || !size) return 0;
            // The loader may have made the entry an address already; otherwise it is an offset.
            if (table < info->dlpi_addr) table += info->dlpi_addr;
            // Only whole pages inside one segment that is never written: letting go of a written
            // page of a private mapping would lose what was written. A page that is only read is
            // read back from the file if anything touches it again.
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& segment = info->dlpi_phdr[i];
                const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
                if (segment.p_type != PT_LOAD || table < start || table + size > start + segment.p_filesz) continue;
                if (segment.p_flags & PF_W) return 0;
                const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
                const std::uintptr_t first = (table + page - 1) & ~(page - 1);
                const std::uintptr_t end = (table + size) & ~(page - 1);
                if (end > first && madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED) == 0)
                    *static_cast<std::size_t*>(result) += end - first;
                return 0;
            }
            return 0;
        },
        &released);
    return released;
#else
    return 0;
#endif
}

}  // namespace wendlow::platform

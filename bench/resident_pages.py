#!/usr/bin/env python3
"""Where a running program's resident memory lies.

Usage: bench/resident_pages.py PID [TOP]

Reads /proc/PID/smaps and /proc/PID/pagemap and prints the resident
kilobytes of each mapping (file-backed and anonymous), then, for the
program's own executable, those of each of its sections, of the TOP symbols
with the most resident pages (20 unless given), and of the items of ICU's
data (icudt*_dat) whose pages are resident. A page is counted wherever it
lies, so a page that two symbols share counts for both. Reading another
process's page map needs the same user or root.
"""
import bisect
import os
import struct
import subprocess
import sys
from collections import defaultdict

PAGE = os.sysconf("SC_PAGE_SIZE")


def mappings(pid):
    result = []
    with open(f"/proc/{pid}/maps") as maps:
        for line in maps:
            fields = line.split(maxsplit=5)
            start, end = (int(x, 16) for x in fields[0].split("-"))
            path = fields[5].strip() if len(fields) > 5 else ""
            result.append((start, end, int(fields[2], 16), fields[1], path))
    return result


def resident_pages(pid, start, end):
    """The addresses of the resident pages in [start, end)."""
    pages = []
    with open(f"/proc/{pid}/pagemap", "rb") as pagemap:
        pagemap.seek(start // PAGE * 8)
        data = pagemap.read((end - start) // PAGE * 8)
    for i in range(len(data) // 8):
        (entry,) = struct.unpack_from("<Q", data, i * 8)
        if entry >> 63 & 1:
            pages.append(start + i * PAGE)
    return pages


def sections(path):
    """(file offset, size, name) of the sections that occupy the file."""
    out = subprocess.run(["readelf", "-SW", path], capture_output=True, text=True, check=True).stdout
    result = []
    for line in out.splitlines():
        line = line.replace("[ ", "[")
        parts = line.split()
        if len(parts) > 6 and parts[0].startswith("[") and parts[2] != "NOBITS" and parts[1] != "NULL":
            try:
                address, offset, size = int(parts[3], 16), int(parts[4], 16), int(parts[5], 16)
            except ValueError:
                continue
            if address:
                result.append((address, offset, size, parts[1]))
    return result


def symbols(path):
    """(address, size, name) of the sized symbols, sorted by address."""
    out = subprocess.run(["nm", "-S", "--defined-only", "-C", path], capture_output=True, text=True).stdout
    result = []
    for line in out.splitlines():
        parts = line.split(maxsplit=3)
        if len(parts) == 4:
            result.append((int(parts[0], 16), int(parts[1], 16), parts[3]))
    result.sort()
    return result


def icu_items(path, address, file_offset):
    """(offset, name) of the items in ICU's common data at that address."""
    with open(path, "rb") as exe:
        exe.seek(file_offset)
        header = exe.read(4)
        header_size = struct.unpack("<H", header[:2])[0]
        exe.seek(file_offset + header_size)
        (count,) = struct.unpack("<I", exe.read(4))
        toc = struct.unpack(f"<{2 * count}I", exe.read(8 * count))
        items = []
        for i in range(count):
            exe.seek(file_offset + header_size + toc[2 * i])
            name = exe.read(96).split(b"\0")[0].decode(errors="replace")
            items.append((header_size + toc[2 * i + 1], name))
    items.sort()
    return items


def main():
    pid = int(sys.argv[1])
    top = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    exe = os.readlink(f"/proc/{pid}/exe")
    per_mapping = defaultdict(int)
    exe_pages = []  # (file offset of the page)
    load_bias = None
    for start, end, offset, perms, path in mappings(pid):
        pages = resident_pages(pid, start, end)
        kind = path or "[anonymous]"
        per_mapping[f"{kind} {perms}"] += len(pages) * PAGE // 1024
        if path == exe:
            if load_bias is None:
                load_bias = start - offset
            exe_pages += [p - start + offset for p in pages]
    print(f"resident kB per mapping of {exe} (pid {pid})")
    for name, kb in sorted(per_mapping.items(), key=lambda item: -item[1]):
        if kb:
            print(f"{kb:8d}  {name}")

    print("\nresident kB of the executable per section")
    secs = sections(exe)
    per_section = defaultdict(int)
    for page in exe_pages:
        for address, offset, size, name in secs:
            if offset <= page + PAGE - 1 and page < offset + size:
                per_section[name] += PAGE // 1024
    for name, kb in sorted(per_section.items(), key=lambda item: -item[1]):
        print(f"{kb:8d}  {name}")

    # Symbols by file offset: the executable's sections sit at file offsets
    # that differ from their addresses by a few pages, per section.
    def to_offset(address):
        for sec_address, offset, size, _ in secs:
            if sec_address <= address < sec_address + size:
                return address - sec_address + offset
        return None

    syms = [(to_offset(a), s, n) for a, s, n in symbols(exe)]
    syms = sorted((o, s, n) for o, s, n in syms if o is not None and s > 0)
    starts = [o for o, _, _ in syms]
    per_symbol = defaultdict(int)
    page_set = set(exe_pages)
    for page in exe_pages:
        i = bisect.bisect_right(starts, page + PAGE - 1)
        j = i - 1
        while j >= 0 and j > i - 2000:
            o, s, n = syms[j]
            if o + s > page:
                per_symbol[n] += 1
            j -= 1
    print(f"\nthe {top} symbols with the most resident pages (kB)")
    for name, count in sorted(per_symbol.items(), key=lambda item: -item[1])[:top]:
        print(f"{count * PAGE // 1024:8d}  {name[:110]}")

    for o, s, n in syms:
        if n.startswith("icudt") and n.endswith("_dat"):
            items = icu_items(exe, None, o)
            item_starts = [o + offset for offset, _ in items]
            per_item = defaultdict(int)
            for page in sorted(p for p in page_set if o <= p < o + s):
                first = max(0, bisect.bisect_right(item_starts, page) - 1)
                last = bisect.bisect_right(item_starts, page + PAGE - 1)
                for k in range(first, last):
                    per_item[items[k][1]] += 1
            total = sum(1 for p in page_set if o <= p < o + s)
            print(f"\nICU data ({n}): {total * PAGE // 1024} kB resident; items on resident pages:")
            for name, count in sorted(per_item.items(), key=lambda item: -item[1]):
                print(f"{count * PAGE // 1024:8d}  {name}")


if __name__ == "__main__":
    main()

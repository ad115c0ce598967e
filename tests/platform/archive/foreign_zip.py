#!/usr/bin/env python3
"""Writes a ZIP archive the way other programs do, names exactly as given.

foreign_zip.py OUT [--dos] [--stored] ENTRY...
  file:NAME=TEXT   a file holding TEXT
  link:NAME=TARGET a Unix symbolic link to TARGET
--dos marks the following entries as made on MS-DOS/Windows, --stored stores them
uncompressed. Every entry is dated 2024-03-01 12:00:00.
"""
import sys
import zipfile

system, method = 3, zipfile.ZIP_DEFLATED
with zipfile.ZipFile(sys.argv[1], "w") as archive:
    for arg in sys.argv[2:]:
        if arg == "--dos":
            system = 0
            continue
        if arg == "--stored":
            method = zipfile.ZIP_STORED
            continue
        kind, _, rest = arg.partition(":")
        name, _, value = rest.partition("=")
        info = zipfile.ZipInfo(name, date_time=(2024, 3, 1, 12, 0, 0))
        info.create_system = system
        info.compress_type = method
        if kind == "link":
            info.external_attr = 0o120777 << 16
        elif system == 3:
            info.external_attr = 0o100644 << 16
        else:
            info.external_attr = 0x20
        archive.writestr(info, value.encode())

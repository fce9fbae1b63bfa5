#!/usr/bin/env python3
"""The members of a package, as the package stores them.

A Debian package (.deb) is an ar archive whose members include tar
archives (control.tar.*, data.tar.*); a zip holds its entries. Each member
is listed on a line of its own, in the order the package stores them, with
every field the archive keeps for it and a digest of its bytes; a tar
archive's members come before the tar archive itself, so that the first
line to differ names the file inside that differs.

Usage:
  package_members.py PACKAGE          lists the members of PACKAGE
  package_members.py --times PACKAGE  prints each time that PACKAGE gives
                                      its members, once, in seconds since
                                      1970-01-01 00:00:00 UTC
  package_members.py --first-difference PACKAGE PACKAGE
                                      names the first member whose line
                                      differs between the two packages
"""
import calendar
import hashlib
import io
import struct
import sys
import tarfile
import time
import zipfile


def digest(data):
    return hashlib.sha256(data).hexdigest()[:16]


def ar_members(data):
    """(name, fields, bytes) for each member of an ar archive."""
    if data[:8] != b"!<arch>\n":
        raise ValueError("not an ar archive")
    offset = 8
    while offset < len(data):
        header = data[offset:offset + 60].decode("ascii")
        if header[58:] != "`\n":
            raise ValueError(f"no ar member header at byte {offset}")
        size = int(header[48:58])
        body = data[offset + 60:offset + 60 + size]
        fields = {"mtime": int(header[16:28]), "uid": header[28:34].strip(), "gid": header[34:40].strip(),
                  "mode": header[40:48].strip(), "size": size}
        yield header[:16].strip(), fields, body
        offset += 60 + size + size % 2


def gzip_fields(data):
    """The fields of a gzip header: flags, time, extra flags, system."""
    if data[:2] != b"\x1f\x8b":
        return {}
    flags, mtime, extra, system = struct.unpack("<BIBB", data[3:10])
    return {"gzip-flags": flags, "gzip-mtime": mtime, "gzip-xfl": extra, "gzip-os": system}


def tar_lines(prefix, data):
    """A line for each member of the (compressed) tar archive DATA."""
    with tarfile.open(fileobj=io.BytesIO(data), mode="r:*") as archive:
        for member in archive:
            content = archive.extractfile(member).read() if member.isfile() else b""
            fields = {"type": member.type.decode(), "mode": oct(member.mode), "uid": member.uid,
                      "gid": member.gid, "uname": member.uname, "gname": member.gname,
                      "mtime": int(member.mtime), "size": member.size, "link": member.linkname,
                      "pax": sorted(member.pax_headers.items()), "sha256": digest(content)}
            yield f"{prefix}/{member.name}", fields


def zip_lines(data):
    """A line for each entry of a zip, with its local header's fields too."""
    with zipfile.ZipFile(io.BytesIO(data)) as archive:
        for entry in archive.infolist():
            local = entry.header_offset
            name_length, extra_length = struct.unpack("<HH", data[local + 26:local + 30])
            local_extra = data[local + 30 + name_length:local + 30 + name_length + extra_length]
            fields = {"dos-time": "%04d-%02d-%02d %02d:%02d:%02d" % entry.date_time,
                      "system": entry.create_system, "version": entry.create_version,
                      "needs": entry.extract_version, "flags": entry.flag_bits,
                      "method": entry.compress_type, "attributes": hex(entry.external_attr),
                      "internal": entry.internal_attr, "crc": hex(entry.CRC),
                      "compressed": entry.compress_size, "size": entry.file_size,
                      "extra": entry.extra.hex(), "local-extra": local_extra.hex(),
                      "comment": entry.comment.hex(), "sha256": digest(archive.read(entry))}
            yield entry.filename, fields
        if archive.comment:
            yield "(the zip's comment)", {"comment": archive.comment.hex()}


def lines(path):
    """(name, fields) for each member of the package at PATH."""
    with open(path, "rb") as package:
        data = package.read()
    if path.endswith(".zip"):
        yield from zip_lines(data)
        return
    for name, fields, body in ar_members(data):
        if ".tar" in name:
            yield from tar_lines(name, body)
        fields.update(gzip_fields(body))
        fields["sha256"] = digest(body)
        yield name, fields


def extra_times(extra):
    """The times of a zip extra field's extended time stamp (ID 0x5455)."""
    offset = 0
    while offset + 4 <= len(extra):
        field, size = struct.unpack("<HH", extra[offset:offset + 4])
        if field == 0x5455:
            stamps = extra[offset + 5:offset + 4 + size]
            yield from (struct.unpack("<I", stamps[i:i + 4])[0] for i in range(0, len(stamps) - 3, 4))
        offset += 4 + size


def times(path):
    """Every time PATH gives its members: ar, tar and gzip header times (a
    gzip time of 0 is none), a zip's extended time stamps and its local
    times, read as UTC."""
    found = set()
    for name, fields in lines(path):
        for key in ("mtime", "gzip-mtime"):
            if fields.get(key):
                found.add(fields[key])
        if "dos-time" in fields:
            found.add(calendar.timegm(time.strptime(fields["dos-time"], "%Y-%m-%d %H:%M:%S")))
            for extra in ("extra", "local-extra"):
                found.update(extra_times(bytes.fromhex(fields[extra])))
    return sorted(found)


def text(name, fields):
    return name + " " + " ".join(f"{key}={value}" for key, value in fields.items())


def main(arguments):
    if len(arguments) == 1:
        for name, fields in lines(arguments[0]):
            print(text(name, fields))
    elif len(arguments) == 2 and arguments[0] == "--times":
        for stamp in times(arguments[1]):
            print(stamp)
    elif len(arguments) == 3 and arguments[0] == "--first-difference":
        first = [text(*line) for line in lines(arguments[1])]
        second = [text(*line) for line in lines(arguments[2])]
        for one, two in zip(first, second):
            if one != two:
                print(f"first differing member:\n  {one}\n  {two}")
                return 0
        if len(first) != len(second):
            longer = first if len(first) > len(second) else second
            print(f"one package has more members, the first of them: {longer[min(len(first), len(second))]}")
        else:
            print("every member agrees; the bytes between them differ")
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

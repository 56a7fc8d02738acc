#!/usr/bin/env python3
"""The other store considered for the guide: SQLite. Reads an XMLTV file, then
times writing its programmes to a SQLite file (one transaction, texts as
columns, an index on channel and start), the file's size, and a fresh open
answering now-and-next for every channel. Usage: sqlite_compare.py FILE DB"""
import os
import sqlite3
import sys
import time
import xml.etree.ElementTree as ET
from datetime import datetime


def secs(text):
    return int(datetime.strptime(text.strip(), "%Y%m%d%H%M%S %z").timestamp())


rows, channels = [], {}
for _, element in ET.iterparse(sys.argv[1], events=("end",)):
    if element.tag == "programme":
        channel = channels.setdefault(element.get("channel").strip().lower(), len(channels))
        start = element.get("start")
        stop = element.get("stop")
        if len(start.strip()) > 14 and len(stop.strip()) > 14:
            rows.append((channel, secs(start), secs(stop), element.findtext("title"), element.findtext("desc"),
                         element.findtext("category")))
        element.clear()

path = sys.argv[2]
if os.path.exists(path):
    os.remove(path)
t = time.perf_counter()
db = sqlite3.connect(path)
db.execute("PRAGMA journal_mode=OFF")
db.execute("CREATE TABLE p(channel INTEGER, start INTEGER, stop INTEGER, title TEXT, description TEXT, category TEXT)")
db.executemany("INSERT INTO p VALUES (?,?,?,?,?,?)", rows)
db.execute("CREATE INDEX p_channel_start ON p(channel, stop)")
db.commit()
db.close()
write = time.perf_counter() - t

t = time.perf_counter()
db = sqlite3.connect(path)
now = (min(r[1] for r in rows) + max(r[2] for r in rows)) // 2
found = 0
for c in range(len(channels)):
    found += len(db.execute("SELECT title, description, category, start, stop FROM p WHERE channel=? AND stop>? "
                            "ORDER BY stop LIMIT 2", (c, now)).fetchall())
query = time.perf_counter() - t
print(f"{len(rows)} programmes; SQLite write {write * 1000:.0f} ms, file {os.path.getsize(path) / 1e6:.1f} MB; "
      f"open + now and next of {len(channels)} channels {query * 1000:.1f} ms ({found} rows)")

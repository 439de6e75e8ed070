#!/usr/bin/env python3
"""The battle presentation's function rows of fragment79.json, made from its routine table.

  battlefx_link_rows.py TABLE MAP --write   rewrites the map's rows for the table's addresses
  battlefx_link_rows.py TABLE MAP --check   exits 1, naming each difference, when they disagree

A row of the table is BATTLEFX_ROUTINE(name, address, function); the map's row for the address is
{"address": address, "symbol": function}. Rows of other addresses are left as they stand.
"""
import collections
import json
import re
import sys

ROW = re.compile(r'^\s*BATTLEFX_ROUTINE\(\s*(\w+)\s*,\s*(0x[0-9A-Fa-f]{8})\s*,\s*(\w+)\s*\)\s*$')


def read_table(path):
    rows = collections.OrderedDict()
    with open(path, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            match = ROW.match(line)
            if match is None:
                continue
            address = '0x' + match.group(2)[2:].upper()
            if address in rows:
                sys.exit(f'{path}:{number}: address {address} given twice')
            rows[address] = match.group(3)
    return rows


def main(argv):
    if len(argv) != 4 or argv[3] not in ('--write', '--check'):
        sys.exit(__doc__)
    table = read_table(argv[1])
    with open(argv[2], encoding='utf-8') as f:
        link = json.load(f, object_pairs_hook=collections.OrderedDict)
    functions = link['functions']
    have = {row['address'].upper().replace('0X', '0x'): row['symbol'] for row in functions}
    if argv[3] == '--check':
        wrong = [f'{a}: map {have.get(a)!r}, table {s!r}' for a, s in table.items() if have.get(a) != s]
        for line in wrong:
            print(line)
        return 1 if wrong else 0
    kept = [row for row in functions if row['address'].upper().replace('0X', '0x') not in table]
    kept += [collections.OrderedDict([('address', a), ('symbol', s)]) for a, s in table.items()]
    link['functions'] = kept
    with open(argv[2], 'w', encoding='utf-8') as f:
        f.write(json.dumps(link, indent=4) + '\n')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))

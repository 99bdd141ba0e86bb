#!/usr/bin/env python3
"""Tests of the map tool's parts that need no map data: town names in the
screen's characters, town ranges, the chain's labels, and putting a chain
into an existing catalog.

    python3 tools/makemaps/test_makemaps.py
"""

import os
import shutil
import tempfile
import unittest

import makemaps as mm


class TownNames(unittest.TestCase):
    def test_names_keep_what_the_screen_shows_and_fold_the_rest(self):
        cases = [
            ("München", "München"),            # ü is on the screen
            ("Łódź", "Lódz"),                  # Ł by hand, ź by decomposition
            ("São Paulo", "Sao Paulo"),
            ("Ærøskøbing", "Æroskobing"),
            ("İstanbul", "Istanbul"),
            ("Αθήνα", ""),                     # another script: no label
            ("Frankfurt am Main", "Frankfurt"),
            ("Saint-Étienne", "St-Étienne"),
            ("Hamburg-Altstadt", "H-Altstadt"),
            ("Gorzów Wielkopolski", "Gorzów Wielk"),
            ('$Bad, "Town"', "Bad Town"),      # no symbol marker, comma or quote
        ]
        for name, want in cases:
            with self.subTest(name=name):
                got = mm.town_label(name)
                self.assertEqual(got, want)
                self.assertLessEqual(len(got), mm.LABEL_LEN)
                got.encode("cp437")

    def test_range_grows_with_population(self):
        self.assertEqual(mm.town_range(1000), 8)
        self.assertEqual(mm.town_range(400), 8)
        self.assertEqual(mm.town_range(350000), 512)
        self.assertEqual(mm.town_range(1000000), 1024)
        self.assertEqual(mm.town_range(1000000, "PPLX"), mm.SECTION_MAX_RANGE)
        ranges = [mm.town_range(p) for p in (1000, 5000, 20000, 100000, 500000, 5000000)]
        self.assertEqual(ranges, sorted(ranges))

    def test_angles(self):
        self.assertEqual(mm.parse_angle("53.55N", "N", "S", 90), 53.55)
        self.assertEqual(mm.parse_angle("76.48w", "E", "W", 180), -76.48)
        self.assertEqual(mm.parse_angle("-33.9", "N", "S", 90), -33.9)
        for bad in ("91N", "abc", "nan"):
            with self.assertRaises(SystemExit):
                mm.parse_angle(bad, "N", "S", 90)


def town(text, pop, lat, lon_e, feature="PPL"):
    return dict(text=text, name=text, pop=pop, lat=lat, lon_e=lon_e, feature=feature, country="")


class ChainLabels(unittest.TestCase):
    def test_towns_in_the_square_by_population_without_overlap(self):
        m = mm.chain_entry("T12", 53.55, -9.99, 12, "Test")     # drawn at view range 8
        towns = [
            town("Big", 1700000, 53.55, 9.99),
            town("Near", 300000, 53.551, 10.0),      # on top of Big: only when zoomed in
            town("Village", 1200, 53.50, 10.10),
            town("Outside", 90000, 53.55, 10.40),    # 16 miles east: outside the square
            town("Far", 5000, 54.00, 9.99),
        ]
        labels = {l["text"]: l for l in mm.chain_labels(towns, m)}
        self.assertEqual(set(labels), {"Big", "Near", "Village"})
        self.assertEqual(labels["Big"]["max"], 8)       # at most the map's own view range
        self.assertLess(labels["Near"]["max"], 8)
        self.assertEqual(labels["Village"]["max"], 8)
        self.assertAlmostEqual(labels["Village"]["lon"], -10.10)   # west positive

    def test_a_sparse_area_shows_its_largest_places_at_the_map_range(self):
        m = mm.chain_entry("S1536", -17.8, -178.0, 1536, "Islands")   # drawn at 1024
        # ten towns of 50000 people (by size alone labelled from 128 miles), far apart
        towns = [town("T%d" % i, 50000 + i, -17.8 + 3 * (i % 5), 170.0 + 5 * (i // 5))
                 for i in range(10)]
        labels = sorted(mm.chain_labels(towns, m), key=lambda l: -l["pop"])
        self.assertEqual([l["max"] for l in labels], [1024] * mm.TOP_TOWNS_AT_VIEW + [128, 128])

    def test_across_the_date_line_and_at_most_99(self):
        m = mm.chain_entry("F96", -17.8, -179.5, 96, "Fiji")     # 179.5 E
        towns = [town("W%d" % i, 2000 + i, -17.8 + (i % 10) * 0.05, 178.5 + (i // 20) * 0.1)
                 for i in range(200)]
        towns.append(town("Across", 3000, -17.8, -179.5))        # 179.5 W, one degree east
        labels = mm.chain_labels(towns, m)
        self.assertLessEqual(len(labels), mm.MAX_LABELS)
        across = [l for l in mm.chain_labels([towns[-1]], m)]
        self.assertEqual(len(across), 1)
        self.assertAlmostEqual(across[0]["lon"], -180.5)         # east of the centre, continuous


CATALOG = [
    "38.98   default view latitude", "76.48   default view longitude", "64   range",
    "0", "free text", "  OLD.MAP   old map", "", "* BEGIN *",
    "WORLD.MAP,0,0,20000", "EUROPE.MAP,52,-15,2200", "*GONE.MAP,1,1,900",
    "CHES96.MAP,38.98,76.48,96", "CHES12.MAP,38.98,76.48,12", "",
]


class Catalog(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        mm.write_crlf(os.path.join(self.dir, "MAPLIST.TRV"), CATALOG)
        self.chain = [mm.chain_entry("HAMB%d" % r, 53.55, -9.99, r, "Hamburg")
                      for r in mm.CHAIN_RANGES]

    def tearDown(self):
        shutil.rmtree(self.dir)

    def lines(self):
        return mm.read_text_lines(os.path.join(self.dir, "MAPLIST.TRV"))

    def test_the_chain_goes_in_large_to_small_and_nothing_else_moves(self):
        self.assertEqual(mm.add_to_catalog(self.dir, self.chain), 12)
        lines = self.lines()
        k = lines.index("* BEGIN *")
        entries = lines[k + 1:]
        ours = [e for e in entries if e.startswith("HAMB")]
        self.assertEqual(ours[0], "HAMB1536.MAP,53.55,-9.99,1536")
        self.assertEqual([e for e in entries if not e.startswith("HAMB")], CATALOG[8:])
        ranges = [mm.entry_fields(e)[1] for e in entries if e and not e.startswith("*")]
        self.assertEqual(ranges, sorted(ranges, reverse=True))
        self.assertEqual(lines[:6], CATALOG[:6])            # view and old notes kept
        self.assertIn(mm.GEONAMES_CREDIT, lines[:k])
        with open(os.path.join(self.dir, "MAPLIST.TRV"), "rb") as f:
            self.assertNotIn(b"\n", f.read().replace(b"\r\n", b""))

    def test_names_already_there_are_refused_unless_replaced(self):
        mm.add_to_catalog(self.dir, self.chain)
        before = self.lines()
        with self.assertRaises(SystemExit):
            mm.add_to_catalog(self.dir, self.chain)
        self.assertEqual(self.lines(), before)
        mm.add_to_catalog(self.dir, self.chain, replace=True, home=(53.55, -9.99, 64))
        after = self.lines()
        self.assertEqual(sum(1 for l in after if l.startswith("HAMB1536.MAP,")), 1)
        self.assertEqual(after[0], "53.55   default view latitude")
        self.assertEqual(after[1], "-9.99   default view longitude")

    def test_a_catalog_that_would_grow_too_long_is_left_alone(self):
        many = CATALOG[:8] + ["M%d.MAP,0,0,%d" % (i, 5000 - i) for i in range(90)]
        mm.write_crlf(os.path.join(self.dir, "MAPLIST.TRV"), many)
        with self.assertRaises(SystemExit):
            mm.add_to_catalog(self.dir, self.chain)
        self.assertEqual(self.lines(), many)


if __name__ == "__main__":
    unittest.main()

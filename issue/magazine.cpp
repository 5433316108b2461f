// SPDX-License-Identifier: BSD-2-Clause
// The magazine's own issue: four menus, twenty-nine articles and the roster.  Everything the
// reader and the tools know of the magazine's contents is here.
#include "issue/issue.h"

namespace issue {
namespace {

// clang-format off
const Menu kMenus[] = {
    // title                  column  box left  box width
    {"INFO./MISC.",           2,      2,        13},
    {"TOP 20 ANSIS",          20,     18,       14},
    {"ARTIST OF THE MONTH",   41,     40,       19},
    {"INTERVIEWS",            69,     62,       15},
};

constexpr Viewer T = Viewer::kText, A = Viewer::kArt, L = Viewer::kTall, R = Viewer::kRoster;

// The art pieces' sources are drawn by quorv-artgen, under their article's number.
const Article kArticles[] = {
    // menu  label                 viewer  source                        rows
    {0,      "E-Mags",             T,      "01-emags.txt",               50},
    {0,      "The Scene",          T,      "02-the-scene.txt",           86},
    {0,      "Scene dorks",        T,      "03-scene-dorks.txt",         75},
    {0,      "Member List",        R,      "",                           0},
    {1,      "Top 20 Notes",       T,      "04-top20-notes.txt",         16},
    {1,      "QX-LUNE.ANS",        A,      "05.bin",                     151},
    {1,      "ZP-ORBT.ANS",        A,      "06.bin",                     119},
    {1,      "KV-RL7.ANS",         A,      "07.bin",                     163},
    {1,      "WU-FENK.ANS",        A,      "08.bin",                     146},
    {1,      "YO-PLT2.ANS",        A,      "09.bin",                     104},
    {1,      "EJ-MUR.ANS",         A,      "10.bin",                     199},
    {1,      "NX-WOLK.ANS",        A,      "11.bin",                     85},
    {1,      "NX-HRB.ANS",         A,      "12.bin",                     185},
    {1,      "OB-KZ.ANS",          A,      "13.bin",                     123},
    {1,      "QX-VOR.ANS",         A,      "14.bin",                     200},
    {1,      "UH-PLANK.ANS",       A,      "15.bin",                     61},
    {1,      "UH-MIV3.ANS",        A,      "16.bin",                     157},
    {1,      "RC-BLOQ.ANS",        L,      "17.bin",                     198},
    {1,      "ZE-WN.ANS",          A,      "18.bin",                     108},
    {1,      "FA-QO.ANS",          A,      "19.bin",                     92},
    {1,      "JOV-MIRK.ANS",       A,      "20.bin",                     112},
    {1,      "PI-RUZL.ANS",        A,      "21.bin",                     139},
    {1,      "XE-VOL4.ANS",        A,      "22.bin",                     138},
    {1,      "BU-NOR5.ANS",        A,      "23.bin",                     164},
    {1,      "CY-TEPH.ANS",        A,      "24.bin",                     199},
    {2,      "QUORV ZEMP's pick",  T,      "25-artist-of-the-month.txt", 11},
    {3,      "Vexmoor",            T,      "26-vexmoor.txt",             99},
    {3,      "Tarrow Blenks",      T,      "27-tarrow-blenks.txt",       115},
    {3,      "Pellucid",           T,      "28-pellucid.txt",            86},
    {3,      "Drumhall",           T,      "29-drumhall.txt",            116},
};
// clang-format on

}  // namespace

const Issue& magazine()
{
    static const Issue the_issue = {
        "QUORV", "", {std::begin(kMenus), std::end(kMenus)}, {std::begin(kArticles), std::end(kArticles)}};
    return the_issue;
}

}  // namespace issue

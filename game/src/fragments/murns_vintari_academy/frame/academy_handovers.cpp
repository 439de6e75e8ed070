// What the screens hand each other through the frame: the lesson reader's start point and the
// species page's opener record.
//
// The lesson reader's start point (`gAcademyLessonStart`, set by the battle course and the entry,
// cleared by the course board) and the species page's opener record (`gAcademySpeciesPageInput`,
// written by the species list and the library's pages).
#include "fragments/murns_vintari_academy/frame/academy.h"

AcademyLessonStart gAcademyLessonStart;
AcademySpeciesPageInput gAcademySpeciesPageInput;

void Academy_ResetLessonStart() {
    gAcademyLessonStart = {};
}

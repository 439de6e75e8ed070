// What the screens hand each other through the frame: the lesson reader's start point and the
// species page's opener record.
#include "fragments/murns_vintari_academy/frame/academy.h"

AcademyLessonStart gAcademyLessonStart;
AcademySpeciesPageInput gAcademySpeciesPageInput;

void Academy_ResetLessonStart() {
    gAcademyLessonStart = {};
}

#pragma once

#include "catalogue/film_table.h"

namespace kasso {

/// Lets the film in a row sink towards the top, past every title that is greater than its own
/// (equal titles keep their order, the sinking film below). Returns the row it ends in.
int sinkByTitle(FilmTable& table, int row);

/// Puts a film below the last film, moves every row from there on one down (the last row of the
/// table must hold no record; records read below the films stay records) and lets the film sink
/// to its place. Returns its row.
int insertByTitle(FilmTable& table, FilmRow film);

/// Takes the film in a row out of the table: every row below it moves one up (records read
/// below the films stay records) and the last row becomes an end-marker row. The row must be
/// one of the films.
void removeFilm(FilmTable& table, int row);

/// Closes the gap of the film in the row, puts the new film in the last film row and lets it
/// sink below every title that is not greater. The end-marker row stays where it is. Returns
/// the row it ends in.
int replaceFilm(FilmTable& table, int row, FilmRow film);

}  // namespace kasso

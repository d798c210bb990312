/*
 * Keeps the web page's style sheet and script as constants and makes the policy that admits just
 * these two texts. The policy names them by digest, so the page must embed the very bytes that
 * contentPolicy was given; one more blank or line break, and the browser refuses the element. Both
 * are raw strings, so the backslashes in them reach the browser as written, and the line break
 * after the opening bracket counts as part of the text. Sheet and script find their elements by
 * the ids films, search, search-text and shown and by classes such as title, which the code
 * writing the markup has to keep.
 */
#include "printout/html_assets.h"

#include "base/base64.h"
#include "base/sha256.h"

namespace kasso {
namespace {

// Colours keep a contrast of at least 4.5:1 to their background (WCAG AA). Texts never widen
// the page: long titles break anywhere, so a phone's 360 px need no sideways scrolling; below
// 36rem a film takes two lines, its title above the rest. Printed, the headings of the films
// repeat on every page; Chromium repeats none that holds a button, so the sort buttons give
// way to their text there.
constexpr std::string_view kStyle = R"css(
:root{color-scheme:light;color:#1a1a1a;background:#fff;font-family:system-ui,sans-serif;line-height:1.4}
body{margin:0 auto;padding:0 1rem 2rem;max-width:64rem}
[hidden]{display:none!important}
h1{font-size:1.5rem;margin:1rem 0 .25rem;overflow-wrap:anywhere}
h2{font-size:1.25rem;margin:1.5rem 0 .5rem;overflow-wrap:anywhere}
h3{font-size:1.05rem;margin:0 0 .25rem;overflow-wrap:anywhere}
.about{margin:0;color:#4a4a4a;overflow-wrap:anywhere}
.search{position:sticky;top:0;z-index:1;background:#fff;padding:.5rem 0;display:flex;flex-wrap:wrap;gap:.25rem .75rem;align-items:center;border-bottom:1px solid #c8c8c8}
.search label{font-weight:bold}
.search input{flex:1 1 12rem;min-width:0;font:inherit;padding:.35rem .5rem;border:1px solid #6b6b6b;border-radius:4px}
table{border-collapse:collapse;width:100%}
caption{text-align:left;font-weight:bold;padding:.25rem 0}
th,td{padding:.3rem .4rem;text-align:left;vertical-align:top;border-bottom:1px solid #d4d4d4}
thead th{border-bottom:2px solid #4a4a4a;vertical-align:bottom}
tbody th,tbody td{overflow-wrap:anywhere}
tbody th{font-weight:normal}
.n{text-align:right}
th button{font:inherit;font-weight:bold;color:inherit;background:none;border:0;padding:0;cursor:pointer;text-align:inherit}
th button:focus-visible,.search input:focus-visible{outline:2px solid #0b57a4;outline-offset:2px}
th[aria-sort=ascending] button::after{content:" \25B2"}
th[aria-sort=descending] button::after{content:" \25BC"}
.also{display:inline-block;margin-left:.4em;padding:0 .3em;font-size:.85em;background:#fff4c2;border:1px solid #8a6d00;border-radius:3px}
.tapes{list-style:none;margin:0;padding:0;display:grid;grid-template-columns:repeat(auto-fill,minmax(15rem,1fr));gap:.75rem}
.tape{border:1px solid #b4b4b4;border-radius:6px;padding:.5rem .75rem;min-width:0;overflow-wrap:break-word}
.tape p,.tape ul{margin:.25rem 0}
.tape ul{padding-left:1.1rem}
.fill{display:block}
meter{display:block;width:100%;height:1rem}
.over{color:#a40000;font-weight:bold}
time{white-space:nowrap}
dl{display:grid;grid-template-columns:minmax(0,max-content) minmax(0,1fr);gap:.2rem 1rem;margin:0}
dt{font-weight:bold}
dd{margin:0;overflow-wrap:anywhere}
dd ul{margin:0;padding-left:1.1rem}
@media (min-width:40rem){tbody th{width:55%}}
@media (max-width:36rem){
#films tr{display:grid;grid-template-columns:5.25rem 4.75rem 4rem minmax(0,1fr);border-bottom:1px solid #d4d4d4;padding:.2rem 0}
#films thead tr{border-bottom:2px solid #4a4a4a}
#films tr>*{border:0;padding:.1rem .3rem}
#films tr>:first-child{grid-column:1/-1}
#films .n{text-align:left}
dl{grid-template-columns:minmax(0,1fr)}
dd{margin-bottom:.3rem}
}
@media print{
body{max-width:none;padding:0;font-size:10pt}
.search{display:none!important}
thead{display:table-header-group}
th button{display:contents}
tr,.tape,dt,dd{break-inside:avoid}
h2,h3{break-after:avoid}
.also{border-color:#000}
}
)css";

// Search folds case and accents alike ("fahrmann" finds "Fährmann"), ß as ss; a sort compares
// digits by their value (5 before 31, 1:05 before 1:44) and keeps equal rows as they stood.
constexpr std::string_view kScript = R"js(
"use strict";
(function () {
  var table = document.getElementById("films");
  if (!table) return;
  var body = table.tBodies[0];
  var rows = Array.prototype.slice.call(body.rows);
  function titleOf(row) { return row.querySelector(".title").textContent; }
  function fold(text) {
    return text.normalize("NFD").replace(/[\u0300-\u036f]/g, "").toLowerCase()
      .replace(/\u00df/g, "ss");
  }
  var titles = rows.map(function (row) { return fold(titleOf(row)); });
  var search = document.getElementById("search");
  var input = document.getElementById("search-text");
  var shown = document.getElementById("shown");
  input.addEventListener("input", function () {
    var wanted = fold(input.value.trim());
    var count = 0;
    rows.forEach(function (row, index) {
      var match = titles[index].indexOf(wanted) !== -1;
      row.hidden = !match;
      if (match) count += 1;
    });
    shown.textContent = wanted ? shown.getAttribute("data-pattern").replace("{n}", String(count)) : "";
  });
  search.hidden = false;

  var heads = Array.prototype.slice.call(table.tHead.rows[0].cells);
  var collator = new Intl.Collator(document.documentElement.lang, {numeric: true, sensitivity: "base"});
  function keyOf(row, column) {
    return column === 0 ? titleOf(row) : row.cells[column].textContent;
  }
  function sortBy(column) {
    var head = heads[column];
    var direction = head.getAttribute("aria-sort") === "ascending" ? -1 : 1;
    heads.forEach(function (other) { other.removeAttribute("aria-sort"); });
    head.setAttribute("aria-sort", direction === 1 ? "ascending" : "descending");
    rows.map(function (row, index) { return {row: row, key: keyOf(row, column), index: index}; })
      .sort(function (a, b) { return direction * collator.compare(a.key, b.key) || a.index - b.index; })
      .forEach(function (entry) { body.appendChild(entry.row); });
  }
  heads.forEach(function (head, column) {
    var button = document.createElement("button");
    button.type = "button";
    while (head.firstChild) button.appendChild(head.firstChild);
    head.appendChild(button);
    button.addEventListener("click", function () { sortBy(column); });
  });
})();
)js";

// Gives one source expression of the policy. The single quotes belong to its syntax, and the
// standard wants base64 of the raw 32 digest bytes, so hex digits would match nothing.
std::string sourceDigest(std::string_view text) {
  return "'sha256-" + base64(sha256(text)) + "'";
}

}  // namespace

// The view points at a constant and stays valid for the whole run. The text must not contain a
// closing style tag, which would end the element early. The rule for [hidden] needs its
// !important: .search and, on narrow screens, the rows of #films set a display of their own, which
// would otherwise show the hidden search box and filtered rows again. The narrow grid has four
// tracks below the title, for minutes, real time, tape and catalogue, so a further column of films
// needs one too.
std::string_view pageStyle() {
  return kStyle;
}

// The script looks its elements up as it runs, so it has to stand after them, and it ends at once
// without a films table. It folds the titles once; sorting moves the rows in the page but not in
// the array, so titles[index] still belongs to rows[index]. An empty search is found in each title
// at 0, which shows all the rows again. A click sorts upwards unless that column already is
// ascending. The index that settles ties is the row's first position and is not multiplied by the
// direction, so equal rows keep that order downwards too.
std::string_view pageScript() {
  return kScript;
}

// Digests cover whole style and script elements only. A style attribute or an onclick in the
// markup would be refused, so looks belong in the sheet and handlers in the script.
std::string contentPolicy(std::string_view style, std::string_view script) {
  // The directives base-uri and form-action do not fall back to default-src, so each has to be
  // closed by name.
  return "default-src 'none'; style-src " + sourceDigest(style) + "; script-src " +
         sourceDigest(script) + "; base-uri 'none'; form-action 'none'";
}

}  // namespace kasso

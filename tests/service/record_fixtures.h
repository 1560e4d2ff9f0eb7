/*
 * Holds JSON texts for the records as constants, plus a helper that parses such a text into an
 * object a test can then alter. The texts are raw string literals, so a \n inside them is a JSON
 * escape and becomes a line break only when parsed. Tests rely on exact values and on which keys
 * are present, so editing a text can change what they prove.
 */
#pragma once

#include <QByteArray>
#include <QJsonObject>

#include "platform/json.h"

// Valid JSON forms of the service's records, shared by the decoding tables
// and the fuzzing of the decoders.
namespace vx::test::fixtures {

// A note with only its eleven required keys.
inline constexpr const char *kMinimalNote = R"({
  "id": "n1", "color": "yellow", "font": "system", "fontSize": 15, "translucent": false,
  "preview": "Compras\n[ ] leite", "updatedAt": 1700000000000, "contentUpdatedAt": 1700000000001,
  "role": "owner", "members": [], "invites": []
})";

// A note with every key, a nested layout, member and creator.
inline constexpr const char *kFullNote = R"({
  "id": "n2", "color": "blue", "font": "serif", "fontSize": 18, "translucent": true,
  "preview": "Plano\n  [x] feito", "updatedAt": 9007199254740993, "contentUpdatedAt": 5,
  "role": "editor", "temporary": true, "resetTz": "America/Sao_Paulo", "compactTags": true,
  "hideDone": true,
  "members": [{"userId": "u1", "name": "Ana", "email": "ana@example.org", "avatarUrl": "https://a/1.png", "role": "owner"},
              {"userId": "u2", "name": "Rui", "email": "rui@example.org", "role": "editor"}],
  "invites": ["eva@example.org"],
  "layout": {"noteId": "n2", "x": 10.5, "y": -20, "w": 300, "h": 240, "floating": true, "collapsed": false,
             "open": true, "updatedAt": 1700000000002},
  "folderId": "f1", "createdAt": 1600000000000,
  "createdBy": {"userId": "u1", "name": "Ana", "avatarUrl": "https://a/1.png"},
  "viewedAt": 1700000000003, "kind": "board", "lastEditor": "claude", "claudeEditedAt": 1700000000004,
  "imageText": "texto da imagem"
})";

// Carries description, motherReadable and aggregateNoteIds, which the folder decoder accepts as
// missing; tests remove them to see the defaults.
inline constexpr const char *kFolder = R"({
  "id": "f1", "name": "Casa", "ownerId": "u1", "role": "owner",
  "members": [{"userId": "u1", "name": "Ana", "email": "ana@example.org", "role": "owner"}],
  "invites": [], "updatedAt": 1700000000000, "description": "Tudo da casa",
  "motherNoteId": "n9", "motherReadable": true, "mapNoteId": "n8", "aggregateNoteIds": ["n7", "n6"]
})";

// The title is padded with spaces and a line break on purpose: decoding must keep it, and trimming
// belongs to the display title.
inline constexpr const char *kInvite = R"({
  "kind": "folder", "id": "f2", "title": "  Viagem \n", "inviterName": "Rui", "createdAt": 1700000000000
})";

// The first assignee has an id and the second has just a name, so both shapes appear in one row.
inline constexpr const char *kTaskRow = R"({
  "noteId": "abc", "blockId": "xyz", "text": "Comprar pão", "state": "doing",
  "due": {"date": "2025-03-09", "time": "09:30"},
  "assignees": [{"id": "agent:u1", "name": "Agente"}, {"name": "Convidado"}],
  "agent": {"owner": "u1", "phase": "planning", "preview": "https://preview.example.org/run/1", "spec": "faça"},
  "note": {"title": "Compras", "color": "yellow", "folderId": "f1"},
  "position": 3, "updatedAt": 1700000000000, "description": "na padaria",
  "status": {"label": "Bloqueado", "color": "red"}, "parentId": "p1", "section": "Hoje", "heading": "Casa"
})";

// The first row has no parentId and the second no description, so the text covers both keys
// present and absent. The second row names the first as its parent.
inline constexpr const char *kProjectAggregates = R"({
  "aggregates": [
    {"noteId": "a1", "position": 0, "title": "Visão", "outline": [{"label": "Metas", "depth": 1}],
     "description": "resumo"},
    {"noteId": "a2", "parentId": "a1", "position": 1, "title": "Detalhe", "outline": []}
  ],
  "project": {"noteId": "m1", "outline": [{"label": "Início", "depth": 0}]}
})";

// One write has a section and the other does not, which covers that key both ways.
inline constexpr const char *kScribeRun = R"({
  "runId": "r1", "status": "done", "trigger": "dictation", "projectId": "f1", "projectName": "Casa",
  "summary": "2 notas", "answer": "feito",
  "writes": [{"noteId": "n1", "title": "Compras", "section": "Hoje"}, {"noteId": "n2", "title": "Plano"}],
  "error": "nenhum"
})";

// Parses anew on each call and returns the object by value, so a test may change its copy without
// touching another's. The text must be zero-terminated, since QByteArray measures it by its
// terminator.
inline QJsonObject object(const char *text)
{
    return json::parseObject(QByteArray(text));
}

} // namespace vx::test::fixtures

// The HTTP client: HttpClient (the transport, updated once per frame), HttpRequest, HttpResponse,
// HttpForm, HttpMethod and HttpRequestState. Everything above platform/ includes this header.
//
//   auto req = HttpRequest::Create(url, HttpMethod::Get, [](HttpRequest& r, HttpResponse* resp) { ... });
//   req->SetStreaming(true, [](HttpRequest&, HttpResponse&, std::vector<Bytes>& fragments, bool finished) { ... });
//   req->Send();
#pragma once

#include "platform/http/http_client.h"
#include "platform/http/http_form.h"
#include "platform/http/http_request.h"
#include "platform/http/http_response.h"
#include "platform/http/http_types.h"
